#include "platform/directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool is_path_separator(char c) { return c == '/'; }

PathState path_state(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? PathState::directory : PathState::other;
  return errno == ENOENT ? PathState::missing : PathState::other;
}

bool make_directory(const std::string& path, bool* existed, SystemError* error) {
  *existed = false;
  // mkdir applies the umask itself.
  if (mkdir(path.c_str(), 0777) == 0) return true;
  SystemError failure = last_system_error();
  // Another run may have made it meanwhile.
  if (failure.code == EEXIST && path_state(path) == PathState::directory) {
    *existed = true;
    return true;
  }
  *error = failure;
  return false;
}

bool remove_empty_directory(const std::string& path) { return rmdir(path.c_str()) == 0; }

}  // namespace platform
