#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

OutputFile::~OutputFile() {
  if (is_open()) ::close(static_cast<int>(handle_));
}

bool OutputFile::create(const std::string& path, SystemError* error) {
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) {
    *error = SystemError{errno};
    return false;
  }
  handle_ = fd;
  return true;
}

bool OutputFile::write(const char* bytes, std::size_t size, SystemError* error) {
  while (size > 0) {
    ssize_t n = ::write(static_cast<int>(handle_), bytes, size);
    if (n == -1 && errno == EINTR) continue;
    if (n == -1) {
      *error = SystemError{errno};
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool OutputFile::close(SystemError* error) {
  int fd = static_cast<int>(handle_);
  handle_ = -1;
  if (::close(fd) == 0) return true;
  *error = SystemError{errno};
  return false;
}

bool delete_file(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
    return false;
  return unlink(path.c_str()) == 0;
}

}  // namespace platform
