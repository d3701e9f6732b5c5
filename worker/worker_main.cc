#include "worker_main.h"

#include <vector>

#include <windows.h>
#include <objbase.h>

#include "failure_text.h"
#include "report_channel.h"
#include "split_arguments.h"
#include "transform_files.h"

int worker_main() {
  if (!open_report_channel()) return 1;
  std::vector<ole_string> arguments = split_arguments();
  // COM stays initialised until the process ends, as the two documents do.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (arguments.size() < 4) {
    write_report_line(ascii_text("zemblat"), 0,
                      ascii_text("three paths are expected: the source, the stylesheet and the output file"));
  } else if (FAILED(com)) {
    write_report_line(arguments[1], 0, hresult_failure_text("can't initialise COM", com));
  } else {
    transform_files(arguments[1], arguments[2], arguments[3]);
  }
  return close_report_channel() ? 0 : 1;
}
