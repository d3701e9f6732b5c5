// A POSIX system without a lookup-only open reads the directory: one that
// may not be listed cannot be used.
#include "lookup_directory.h"

#include <fcntl.h>

#include <cerrno>

namespace platform {

int open_lookup_directory(int base, const char* path) {
  int fd;
  do {
    fd = openat(base, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd == -1 && errno == EINTR);
  return fd;
}

}  // namespace platform
