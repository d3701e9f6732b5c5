#include "spawn_process.h"

#include <windows.h>

#include "command_line_quoting.h"

namespace {

// Owns a HANDLE.
class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// A job that ends every process in it when its last handle closes: the
// front end holds that handle, so a worker never outlives a killed front
// end. Null when the system will not make one (the run then goes on).
HANDLE new_job_ending_with_its_handle() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// CreateProcess takes a command line of at most 32,767 UTF-16 units, its
// terminating NUL included; CreateProcessA converts from the code page first,
// where a character of one to four bytes becomes one or two units.
bool fits_a_command_line(const std::string& command_line) {
  const int limit = 32767;
  if (command_line.size() < static_cast<std::size_t>(limit)) return true;
  if (command_line.size() >= 4 * static_cast<std::size_t>(limit)) return false;
  int units = MultiByteToWideChar(CP_ACP, 0, command_line.data(), static_cast<int>(command_line.size()),
                                  nullptr, 0);
  return units > 0 && units < limit;
}

}  // namespace

int spawn_process(const std::string& application, const std::vector<std::string>& arguments,
                  const std::string& directory, int wait, unsigned long* exit_code) {
  // CreateProcessA may write into the command line, so it gets a copy.
  std::string command_line = join_command_line(arguments);
  if (!fits_a_command_line(command_line)) return spawn_arguments_too_long;

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.lpReserved = nullptr;
  startup.lpDesktop = nullptr;
  startup.lpTitle = const_cast<char*>(application.c_str());
  startup.dwFlags = STARTF_FORCEONFEEDBACK;
  startup.cbReserved2 = 0;
  startup.lpReserved2 = nullptr;

  // Started suspended, so that it is in the job before it runs at all. A
  // program not waited for is left to run on its own.
  Handle job(wait ? new_job_ending_with_its_handle() : nullptr);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(application.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED, nullptr, directory.c_str(), &startup,
                      &process)) {
    return -1;
  }
  if (job.get() != nullptr) AssignProcessToJobObject(job.get(), process.hProcess);
  ResumeThread(process.hThread);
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
