// Linux makes nameless files with O_TMPFILE, names one through its
// /proc/self/fd link, and reserves room with fallocate.
#include "anonymous_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int open_anonymous_file(int directory) {
  int fd;
  do {
    fd = openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  return fd;
}

bool name_anonymous_file(int fd, int directory, const std::string& name) {
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, link.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool reserve_room(int fd, long long size) {
  if (size <= 0) return true;
  int result;
  do {
    result = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
  } while (result == -1 && errno == EINTR);
  // A file system that cannot reserve room in advance reports a lack of it
  // when the bytes are written.
  return result == 0 || errno == EOPNOTSUPP || errno == ENOSYS;
}

}  // namespace platform
