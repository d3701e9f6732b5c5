// Linux opens a directory for lookups alone with O_PATH, which asks only for
// the right to search it: a directory that may not be listed still serves.
#include "lookup_directory.h"

#include <fcntl.h>

#include <cerrno>

namespace platform {

int open_lookup_directory(int base, const char* path) {
  int fd;
  do {
    fd = openat(base, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd == -1 && errno == EINTR);
  return fd;
}

}  // namespace platform
