#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "open_beneath.h"

namespace platform {

namespace {

int open_component(int directory, const std::string& name, int flags) {
  int fd;
  do {
    fd = openat(directory, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1 && (errno == ELOOP || errno == ENOTDIR || errno == EMLINK)) {
    // Systems differ in the error that O_NOFOLLOW gives for a link.
    int saved = errno;
    struct stat status;
    errno = fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)
                ? ELOOP
                : saved;
  }
  return fd;
}

}  // namespace

int open_beneath_stepwise(int directory, const std::string& path, int flags) {
  if (path.empty() || path[0] == '/') {
    errno = path.empty() ? ENOENT : EXDEV;
    return -1;
  }
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(start, slash - start);
    if (!name.empty() && name != ".") names.push_back(name);
    start = slash + 1;
  }
  // The directories walked through, each opened from the one before; the
  // first is `directory` itself, which is not ours to close.
  std::vector<int> walked{directory};
  auto close_walked = [&walked] {
    for (std::size_t i = 1; i < walked.size(); ++i) close(walked[i]);
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    bool last = i + 1 == names.size();
    if (names[i] == "..") {
      if (walked.size() == 1) {
        close_walked();
        errno = EXDEV;
        return -1;
      }
      close(walked.back());
      walked.pop_back();
      continue;
    }
    int fd = open_component(walked.back(), names[i], last ? flags : O_RDONLY | O_DIRECTORY);
    if (fd == -1) {
      int saved = errno;
      close_walked();
      errno = saved;
      return -1;
    }
    if (last) {
      close_walked();
      return fd;
    }
    walked.push_back(fd);
  }
  // Only "." and ".." steps, or a path ending in one: what the walk ended in.
  int fd = open_component(walked.back(), ".", flags);
  int saved = errno;
  close_walked();
  errno = saved;
  return fd;
}

}  // namespace platform
