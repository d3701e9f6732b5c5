// A stand-in for the worker zemblat on Windows, for the front end's tests: a
// program without console or window like the real one, which does what its
// environment (inherited from the front end) tells it:
//   STAND_IN_RECORD    a directory where it writes, as UTF-8, its command line
//                      (command_line.txt), its current directory
//                      (directory.txt), its own path (module.txt), whether
//                      it ran in a job from its first instruction on
//                      (in_job.txt: "yes" or "no"), whether the report
//                      channel its environment names is a pipe
//                      (channel.txt: "pipe" or "no pipe") and whether it
//                      has standard handles (standard_handles.txt: "none" or
//                      "some");
//   STAND_IN_REPORT    a file whose bytes it writes into the report channel,
//                      which it otherwise leaves empty;
//   STAND_IN_GATE      a directory where, before writing its report, it
//                      says it has arrived (a file "arrived-" and its process
//                      id) and waits until a file "open" appears, so that a
//                      test can gather the workers that run at once;
//   STAND_IN_EXIT      its exit code, 0 when not set.
#include <windows.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"
#include "wide_text.h"

namespace fs = std::filesystem;
using test_support::from_wide;

namespace {

// Asked before anything else, as the real worker's first instruction would.
const bool started_in_a_job = [] {
  BOOL in_job = FALSE;
  return IsProcessInJob(GetCurrentProcess(), nullptr, &in_job) && in_job;
}();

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

HANDLE report_channel() {
  std::wstring number = variable(L"PLENDROW_REPORT_CHANNEL");
  return number.empty() ? nullptr : reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(number)));
}

bool has_standard_handles() {
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE handle = GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) return true;
  }
  return false;
}

void record(const fs::path& directory) {
  test_support::write_file(directory / "command_line.txt", from_wide(GetCommandLineW()));
  test_support::write_file(directory / "directory.txt", from_wide(current_directory()));
  test_support::write_file(directory / "module.txt", from_wide(module_path()));
  test_support::write_file(directory / "in_job.txt", started_in_a_job ? "yes" : "no");
  HANDLE channel = report_channel();
  test_support::write_file(directory / "channel.txt",
                           channel != nullptr && GetFileType(channel) == FILE_TYPE_PIPE ? "pipe" : "no pipe");
  test_support::write_file(directory / "standard_handles.txt", has_standard_handles() ? "some" : "none");
}

void wait_at(const fs::path& gate) {
  test_support::write_file(gate / ("arrived-" + std::to_string(GetCurrentProcessId())), "");
  while (!fs::exists(gate / "open")) Sleep(10);
}

void write_report(const std::string& bytes) {
  HANDLE channel = report_channel();
  const char* rest = bytes.data();
  DWORD left = static_cast<DWORD>(bytes.size());
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(channel, rest, left, &written, nullptr)) ExitProcess(99);
    rest += written;
    left -= written;
  }
}

}  // namespace

int main() {
  std::wstring record_directory = variable(L"STAND_IN_RECORD");
  if (!record_directory.empty()) record(record_directory);
  std::wstring gate = variable(L"STAND_IN_GATE");
  if (!gate.empty()) wait_at(gate);
  std::wstring report = variable(L"STAND_IN_REPORT");
  if (!report.empty()) write_report(test_support::read_file(report));
  std::wstring code = variable(L"STAND_IN_EXIT");
  return code.empty() ? 0 : static_cast<int>(std::stoul(code));
}
