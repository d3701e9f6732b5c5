#include "output_file.h"

#include <windows.h>

#include "code_page_output.h"
#include "failure_text.h"
#include "file_handle.h"
#include "report_channel.h"
#include "report_file.h"

void write_output_file(const ole_string& path, BSTR text) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_open()) {
    write_report_line(path, 0, system_failure_text("can't create the output file", GetLastError()));
    return;
  }
  bool written = write_in_code_page(file.get(), text, SysStringLen(text)) &&
                 write_in_code_page(file.get(), ascii_text(report_line_end));
  DWORD error = written ? ERROR_SUCCESS : GetLastError();
  // Closing can still fail to write what was buffered, so it counts too.
  if (!file.close() && written) {
    written = false;
    error = GetLastError();
  }
  if (!written) {
    DeleteFileW(path.c_str());
    write_report_line(path, 0, system_failure_text("can't write the output file", error));
  }
}
