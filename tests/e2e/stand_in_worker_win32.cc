// A stand-in for the worker zemblat on Windows, for the front end's tests: a
// program without console or window like the real one, which does what its
// environment (inherited from the front end) tells it:
//   STAND_IN_RECORD    a directory where it writes, as UTF-8, its command line
//                      (command_line.txt), its current directory
//                      (directory.txt) and its own path (module.txt);
//   STAND_IN_REPORT    a file whose bytes it writes into the report file,
//                      which it otherwise leaves empty; "-": it creates no
//                      report file;
//   STAND_IN_GATE      a directory where, after creating the report file, it
//                      says it has arrived (a file "arrived-" and its process
//                      id) and waits until a file "open" appears, so that a
//                      test can gather the workers that run at once;
//   STAND_IN_PAUSE_MS  how long it waits then before writing into the report
//                      file, as the real worker works in between;
//   STAND_IN_EXIT      its exit code, 0 when not set.
#include <windows.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"
#include "wide_text.h"

namespace fs = std::filesystem;
using test_support::from_wide;

namespace {

std::wstring variable(const wchar_t* name) {
  wchar_t value[32768];
  DWORD length = GetEnvironmentVariableW(name, value, 32768);
  return length == 0 || length >= 32768 ? std::wstring() : std::wstring(value, length);
}

std::wstring module_path() {
  wchar_t path[32768];
  DWORD length = GetModuleFileNameW(nullptr, path, 32768);
  return std::wstring(path, length);
}

std::wstring current_directory() {
  wchar_t path[32768];
  DWORD length = GetCurrentDirectoryW(32768, path);
  return std::wstring(path, length);
}

void record(const fs::path& directory) {
  test_support::write_file(directory / "command_line.txt", from_wide(GetCommandLineW()));
  test_support::write_file(directory / "directory.txt", from_wide(current_directory()));
  test_support::write_file(directory / "module.txt", from_wide(module_path()));
}

void wait_at(const fs::path& gate) {
  test_support::write_file(gate / ("arrived-" + std::to_string(GetCurrentProcessId())), "");
  while (!fs::exists(gate / "open")) Sleep(10);
}

}  // namespace

int main() {
  std::wstring record_directory = variable(L"STAND_IN_RECORD");
  if (!record_directory.empty()) record(record_directory);

  std::wstring report = variable(L"STAND_IN_REPORT");
  if (report != L"-") {
    fs::path report_file = L"plendrow.tmp";
    test_support::write_file(report_file, "");
    std::wstring gate = variable(L"STAND_IN_GATE");
    if (!gate.empty()) wait_at(gate);
    std::wstring pause = variable(L"STAND_IN_PAUSE_MS");
    if (!pause.empty()) Sleep(static_cast<DWORD>(std::stoul(pause)));
    if (!report.empty()) test_support::write_file(report_file, test_support::read_file(report));
  }
  std::wstring code = variable(L"STAND_IN_EXIT");
  return code.empty() ? 0 : static_cast<int>(std::stoul(code));
}
