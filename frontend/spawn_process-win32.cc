#include "spawn_process.h"

#include <windows.h>

#include "command_line_quoting.h"

int spawn_process(const std::string& application, const std::vector<std::string>& arguments,
                  const std::string& directory, int wait, unsigned long* exit_code) {
  // CreateProcessA may write into the command line, so it gets a copy.
  std::string command_line = join_command_line(arguments);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.lpReserved = nullptr;
  startup.lpDesktop = nullptr;
  startup.lpTitle = const_cast<char*>(application.c_str());
  startup.dwFlags = STARTF_FORCEONFEEDBACK;
  startup.cbReserved2 = 0;
  startup.lpReserved2 = nullptr;

  PROCESS_INFORMATION process{};
  if (!CreateProcessA(application.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      NORMAL_PRIORITY_CLASS, nullptr, directory.c_str(), &startup, &process)) {
    return -1;
  }
  if (wait) {
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &code)) {
      code = STILL_ACTIVE;
    }
    if (exit_code != nullptr) *exit_code = code;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
