#include "frontend/run_worker.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "protocol/channel_hand_off.h"

extern char** environ;

namespace frontend {

namespace {

unsigned long wait_for(pid_t pid) {
  int status = 0;
  pid_t result;
  do {
    result = waitpid(pid, &status, 0);
  } while (result == -1 && errno == EINTR);
  if (result == -1) return 255;
  if (WIFEXITED(status)) return static_cast<unsigned long>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128ul + static_cast<unsigned long>(WTERMSIG(status));
  return 255;
}

}  // namespace

WorkerRun run_worker(const std::string& path, const std::vector<std::string>& arguments,
                     protocol::ReportPipe& report, const std::function<void(std::FILE*)>& relay) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The front end starts no other program, so its own environment is the
  // worker's.
  std::string number = protocol::format_channel_number(static_cast<std::uint64_t>(report.writing_end()));
  if (setenv(protocol::report_channel_variable, number.c_str(), 1) != 0) return WorkerRun{};
  // glibc's posix_spawn reports a failed exec as its result, so a program
  // that cannot run is a failed start. It returns the error number rather
  // than setting errno. No attributes: the signals that the caller ignores
  // (nohup's hangup) reach the worker ignored, as through exec.
  pid_t pid = -1;
  int error = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  report.close_writing_end();
  if (error == E2BIG) return WorkerRun{WorkerRun::Start::arguments_too_long};
  if (error != 0) return WorkerRun{};
  relay(report.reading_end());
  return WorkerRun{WorkerRun::Start::started, wait_for(pid)};
}

}  // namespace frontend
