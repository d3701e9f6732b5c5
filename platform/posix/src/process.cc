/*
 * Starts programs with posix_spawn and reports how they end, behind the Windows process calls.
 * CreateProcessA stores the pid in a HandleObject, WaitForSingleObject collects the status into it
 * through reap, and GetExitCodeProcess reads it from there. A caller therefore waits first and
 * asks for the exit code afterwards.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "command_line.h"
#include "handle_object.h"

extern char** environ;

using posix_handles::HandleObject;

namespace {

// Collects the process's status once; later calls reuse it.
bool reap(HandleObject& process) {
  // waitpid hands out a child's status once; asking again would fail, or could meet a newer child
  // with the same pid.
  if (process.reaped) return true;
  int status = 0;
  pid_t result;
  do {
    result = waitpid(process.pid, &status, 0);
  } while (result == -1 && errno == EINTR);
  if (result == -1) {
    posix_handles::set_last_error_from_errno(errno);
    return false;
  }
  process.reaped = true;
  if (WIFEXITED(status)) {
    process.exit_code = static_cast<DWORD>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    // Follows the shell convention: a process killed by SIGKILL, signal 9, gives 137, while a
    // normal exit with 3 gives 3.
    process.exit_code = 128u + static_cast<DWORD>(WTERMSIG(status));
  }
  return true;
}

// Ties the action list to a scope, so that each return of CreateProcessA behind its creation
// destroys it. Copies are forbidden because two owners would destroy the same list.
class SpawnFileActions {
 public:
  SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnFileActions(const SpawnFileActions&) = delete;
  SpawnFileActions& operator=(const SpawnFileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

BOOL WINAPI CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine,
                           LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                           DWORD, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                           LPSTARTUPINFOA lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation) {
  // A custom environment is refused, since the child is started with this process's own.
  if (lpApplicationName == nullptr || lpStartupInfo == nullptr ||
      lpProcessInformation == nullptr || lpEnvironment != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::string> arguments =
      posix_command_line::split(lpCommandLine ? lpCommandLine : lpApplicationName);
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, which must stay unchanged until
  // posix_spawn has returned.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  SpawnFileActions actions;
  if (lpCurrentDirectory != nullptr &&
      posix_spawn_file_actions_addchdir_np(actions.get(), lpCurrentDirectory) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // glibc's posix_spawn reports a failed chdir or exec as its result, so a
  // program that cannot run is a failed start here, as on Windows.
  pid_t pid = -1;
  // The file to run is lpApplicationName, taken as a path without a search through PATH; argv[0]
  // comes from the command line and may differ. The error is the return value, not errno.
  int error = posix_spawn(&pid, lpApplicationName, actions.get(), nullptr, argv.data(), environ);
  if (error != 0) {
    posix_handles::set_last_error_from_errno(error);
    return FALSE;
  }
  auto* process = new HandleObject{HandleObject::Kind::process};
  process->pid = pid;
  lpProcessInformation->hProcess = posix_handles::make_handle(process);
  // The thread object carries no state of its own. It gives the caller a second handle, to be
  // closed separately from the process handle.
  lpProcessInformation->hThread =
      posix_handles::make_handle(new HandleObject{HandleObject::Kind::thread});
  lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
  lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  HandleObject* process = posix_handles::object_of(hHandle, HandleObject::Kind::process);
  // Only an endless wait is supported; a timeout, even 0, is refused rather than made to block.
  if (process == nullptr || dwMilliseconds != INFINITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return reap(*process) ? WAIT_OBJECT_0 : WAIT_FAILED;
}

// Reads the stored code without looking at the process, so it gives STILL_ACTIVE until a wait has
// collected the status.
BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  HandleObject* process = posix_handles::object_of(hProcess, HandleObject::Kind::process);
  if (process == nullptr || lpExitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpExitCode = process->exit_code;
  return TRUE;
}
