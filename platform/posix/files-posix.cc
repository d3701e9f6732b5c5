#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "anonymous_file.h"
#include "link_resolution.h"

namespace platform {

namespace {

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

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

// A named scratch file is removed when a signal ends the process, so that a
// killed run leaves nothing behind; only async-signal-safe calls here.
char scratch_to_remove[4096];

void remove_scratch_and_end(int signal_number) {
  if (scratch_to_remove[0] != '\0') unlink(scratch_to_remove);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void remove_scratch_on_signals(const std::string& scratch) {
  if (scratch.size() >= sizeof scratch_to_remove) return;
  std::memcpy(scratch_to_remove, scratch.c_str(), scratch.size() + 1);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal_number, remove_scratch_and_end);
}

void forget_scratch() { scratch_to_remove[0] = '\0'; }

// A name beside `target` that nothing has yet; the leading dot keeps it out
// of plain listings while it exists.
std::string scratch_name(const std::string& target, int attempt) {
  std::string directory, name;
  split_path(target, &directory, &name);
  return directory + "/." + name + ".plendrow-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

}  // namespace

OutputFile::~OutputFile() {
  if (is_open()) ::close(descriptor(handle_));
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
  handle_ = fd;
  return true;
}

bool OutputFile::write(const char* bytes, std::size_t size, SystemError* error) {
  return write_all(descriptor(handle_), bytes, size, error);
}

bool OutputFile::close(SystemError* error) {
  int fd = descriptor(handle_);
  handle_ = -1;
  if (::close(fd) == 0) return true;
  *error = SystemError{errno};
  return false;
}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::create(const std::string& path, SystemError* error) {
  if (!resolve_final_links(path, &target_)) {
    *error = SystemError{errno};
    return false;
  }
  struct stat status;
  bool exists = stat(target_.c_str(), &status) == 0;
  if (exists && S_ISDIR(status.st_mode)) {
    *error = SystemError{EISDIR};
    return false;
  }
  if (exists && !S_ISREG(status.st_mode)) {
    // Nothing can take a device's or a FIFO's place; its data goes to it.
    int fd = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd == -1 || !clear_nonblocking(fd)) {
      *error = SystemError{errno == ENXIO && S_ISFIFO(status.st_mode) ? fifo_without_reader : errno};
      if (fd != -1) ::close(fd);
      return false;
    }
    handle_ = fd;
    in_place_ = true;
    return true;
  }
  std::string directory, name;
  split_path(target_, &directory, &name);
  int fd = open_anonymous_file(directory);
  if (fd == -1) {
    for (int attempt = 0; fd == -1 && attempt < 100; ++attempt) {
      scratch_ = scratch_name(target_, attempt);
      fd = open(scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd == -1 && errno != EEXIST) break;
    }
    if (fd == -1) {
      *error = SystemError{errno};
      scratch_.clear();
      return false;
    }
    remove_scratch_on_signals(scratch_);
  }
  handle_ = fd;
  // The new file keeps the earlier one's permissions, and its owner where
  // the system lets this process give it; a file that is new gets 0666 less
  // the umask, as any created file.
  if (exists) {
    if (fchown(fd, status.st_uid, status.st_gid) != 0) {
      // Only a privileged process may give a file away; the permissions
      // still follow.
    }
    fchmod(fd, status.st_mode & 07777);
  }
  return true;
}

bool ReplacementFile::write(const char* bytes, std::size_t size, SystemError* error) {
  return write_all(descriptor(handle_), bytes, size, error);
}

bool ReplacementFile::commit(SystemError* error) {
  int fd = descriptor(handle_);
  if (in_place_) {
    handle_ = -1;
    if (::close(fd) == 0) return true;
    *error = SystemError{errno};
    return false;
  }
  if (scratch_.empty()) {
    // A nameless file gets a name beside the target, then takes its place.
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = scratch_name(target_, attempt);
      if (name_anonymous_file(fd, name)) {
        scratch_ = name;
        remove_scratch_on_signals(scratch_);
        break;
      }
      if (errno != EEXIST) break;
    }
    if (scratch_.empty()) {
      *error = SystemError{errno};
      return false;
    }
  }
  handle_ = -1;
  if (::close(fd) != 0) {
    *error = SystemError{errno};
    return false;
  }
  if (rename(scratch_.c_str(), target_.c_str()) != 0) {
    *error = SystemError{errno};
    return false;
  }
  scratch_.clear();
  forget_scratch();
  return true;
}

void ReplacementFile::discard() {
  if (handle_ != -1) ::close(descriptor(handle_));
  handle_ = -1;
  if (!scratch_.empty()) unlink(scratch_.c_str());
  scratch_.clear();
  forget_scratch();
}

std::FILE* open_regular_file(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !clear_nonblocking(fd)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

bool delete_file(const std::string& path) {
  if (entry_at(path) == Entry::other) return false;
  return unlink(path.c_str()) == 0;
}

Entry entry_at(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return Entry::none;
  return S_ISREG(status.st_mode) || S_ISLNK(status.st_mode) ? Entry::regular_or_link : Entry::other;
}

}  // namespace platform
