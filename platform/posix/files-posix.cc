#include "platform/files.h"
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_writes.h"

namespace platform {

namespace {

// The error for something other than a regular file standing where one is
// expected.
int kind_error(mode_t mode) {
  if (S_ISDIR(mode)) return EISDIR;
  if (S_ISLNK(mode)) return ELOOP;
  if (S_ISFIFO(mode)) return fifo_file;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return device_file;
  if (S_ISSOCK(mode)) return socket_file;
  return not_a_regular_file;
}

}  // namespace

bool write_all(int fd, const char* bytes, std::size_t size, SystemError* error) {
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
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

bool clear_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

bool OutputFile::create_regular(const std::string& path, SystemError* error) {
  struct stat status;
  if (lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    *error = SystemError{S_ISDIR(status.st_mode) ? EISDIR : not_a_regular_file};
    return false;
  }
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) {
    *error = SystemError{errno == ENXIO ? not_a_regular_file : errno};
    return false;
  }
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    *error = SystemError{not_a_regular_file};
    return false;
  }
  if (ftruncate(fd, 0) != 0 || !clear_nonblocking(fd)) {
    *error = SystemError{errno};
    ::close(fd);
    return false;
  }
  handle_.reset(fd);
  return true;
}

bool OutputFile::write(const char* bytes, std::size_t size, SystemError* error) {
  return write_all(handle_.get(), bytes, size, error);
}

std::FILE* open_regular_file(const std::string& path, SystemError* error) {
  struct stat status{};
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    *error = SystemError{kind_error(status.st_mode)};
    return nullptr;
  }
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) {
    *error = SystemError{errno};
    return nullptr;
  }
  // What stands there may have changed since the look: only a regular file
  // is read, and without O_NONBLOCK.
  bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  if (!regular) {
    *error = SystemError{S_ISREG(status.st_mode) ? errno : kind_error(status.st_mode)};
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = clear_nonblocking(fd) ? fdopen(fd, "rb") : nullptr;
  if (file == nullptr) {
    *error = SystemError{errno};
    ::close(fd);
  }
  return file;
}

}  // namespace platform
