#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

#include "temp_dir.h"
#include "test_process.h"

extern char** environ;

namespace test_support {

class StartedProcess {
 public:
  pid_t pid = -1;
  TempDir capture;
};

std::unique_ptr<StartedProcess> start_process(const std::vector<std::string>& argv,
                                              const std::string& directory,
                                              const std::vector<std::string>& environment) {
  auto process = std::make_unique<StartedProcess>();
  std::string out_path = process->capture.file("out"), err_path = process->capture.file("err");

  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    variables[text.substr(0, text.find('='))] = text;
  }
  for (const std::string& text : environment) variables[text.substr(0, text.find('='))] = text;
  std::vector<char*> envp;
  for (auto& [name, text] : variables) envp.push_back(text.data());
  envp.push_back(nullptr);

  // A bare name is looked up on the PATH of the environment the child gets.
  std::vector<std::string> args = argv;
  if (args.at(0).find('/') == std::string::npos) args.insert(args.begin(), "/usr/bin/env");
  std::vector<char*> arg_pointers;
  for (std::string& arg : args) arg_pointers.push_back(arg.data());
  arg_pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  int error = posix_spawn(&process->pid, args[0].c_str(), &actions, nullptr, arg_pointers.data(),
                          envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("can't run " + argv[0] + ": " + std::strerror(error));
  return process;
}

ProcessResult finish_process(std::unique_ptr<StartedProcess> process) {
  int status = 0;
  while (waitpid(process->pid, &status, 0) == -1) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  ProcessResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(process->capture.file("out"));
  result.err = read_file(process->capture.file("err"));
  return result;
}

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& directory,
                          const std::vector<std::string>& environment) {
  return finish_process(start_process(argv, directory, environment));
}

}  // namespace test_support

void std::default_delete<test_support::StartedProcess>::operator()(
    test_support::StartedProcess* process) const {
  delete process;
}
