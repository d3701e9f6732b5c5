#include "spawn_process.h"

int spawn_process(const char* application, char* command_line, const char* directory, int wait,
                  DWORD* exit_code) {
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  startup.lpReserved = nullptr;
  startup.lpDesktop = nullptr;
  startup.lpTitle = const_cast<char*>(application);
  startup.dwFlags = STARTF_FORCEONFEEDBACK;
  startup.cbReserved2 = 0;
  startup.lpReserved2 = nullptr;

  PROCESS_INFORMATION process{};
  if (!CreateProcessA(application, command_line, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                      nullptr, directory, &startup, &process)) {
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
