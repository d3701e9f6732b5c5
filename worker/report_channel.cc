#include "report_channel.h"

#include <string>

#include "code_page_output.h"
#include "report_file.h"

HANDLE report_channel = INVALID_HANDLE_VALUE;

namespace {

bool report_failed = false;

}  // namespace

bool open_report_channel() {
  ole_string name = ascii_text(report_file_name);
  report_channel = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return report_channel != INVALID_HANDLE_VALUE;
}

void write_report_line(const ole_string& path, LONG line, const OLECHAR* reason, std::size_t reason_length) {
  ole_string head = path;
  head += ascii_text("(");
  head += ascii_text(std::to_string(line).c_str());
  head += ascii_text("):");
  bool written = write_in_code_page(report_channel, head) &&
                 write_in_code_page(report_channel, reason, reason_length) &&
                 write_in_code_page(report_channel, ascii_text(report_line_end));
  if (!written) report_failed = true;
}

bool close_report_channel() {
  bool closed = CloseHandle(report_channel) != FALSE;
  report_channel = INVALID_HANDLE_VALUE;
  return closed && !report_failed;
}
