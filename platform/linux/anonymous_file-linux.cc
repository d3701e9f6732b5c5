// Linux makes nameless files with O_TMPFILE, and names one through its
// /proc/self/fd link.
#include "anonymous_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

int open_anonymous_file(int at, const std::string& directory) {
  int fd;
  do {
    fd = openat(at, directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  return fd;
}

bool name_anonymous_file(int fd, int at, const std::string& path) {
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, link.c_str(), at, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace platform
