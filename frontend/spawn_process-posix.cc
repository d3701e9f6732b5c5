#include "spawn_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

class SpawnFileActions {
 public:
  SpawnFileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnFileActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnFileActions(const SpawnFileActions&) = delete;
  SpawnFileActions& operator=(const SpawnFileActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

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

int spawn_process(const std::string& application, const std::vector<std::string>& arguments,
                  const std::string& directory, int wait, unsigned long* exit_code) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SpawnFileActions actions;
  if (!actions.ok() || posix_spawn_file_actions_addchdir_np(actions.get(), directory.c_str()) != 0)
    return -1;
  // glibc's posix_spawn reports a failed chdir or exec as its result, so a
  // program that cannot run is a failed start. It returns the error number
  // rather than setting errno.
  pid_t pid = -1;
  int error = posix_spawn(&pid, application.c_str(), actions.get(), nullptr, argv.data(), environ);
  if (error == E2BIG) return spawn_arguments_too_long;
  if (error != 0) return -1;
  if (wait) {
    unsigned long code = wait_for(pid);
    if (exit_code != nullptr) *exit_code = code;
  }
  return 0;
}
