#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

// flock on the directory itself: it names the directory, not its path, so
// every path that reaches the same directory shares the lock. The descriptor
// is inherited by the worker, so the lock holds while either process lives:
// a worker whose front end was killed never works beside the next run.
bool DirectoryLock::acquire(const std::string& directory) {
  if (handle_ != -1) return true;
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd == -1) return false;
  int result;
  do {
    result = flock(fd, LOCK_EX);
  } while (result == -1 && errno == EINTR);
  if (result == -1) {
    close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

DirectoryLock::~DirectoryLock() {
  if (handle_ != -1) close(static_cast<int>(handle_));
}

}  // namespace platform
