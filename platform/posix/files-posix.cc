#include "platform/files.h"
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "anonymous_file.h"
#include "descriptor.h"
#include "link_resolution.h"
#include "lookup_directory.h"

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

// A named scratch file is removed when a signal ends the process, so that a
// killed run leaves nothing behind; only async-signal-safe calls here.
int scratch_directory = -1;
char scratch_to_remove[64];

void remove_scratch_and_end(int signal_number) {
  if (scratch_to_remove[0] != '\0') unlinkat(scratch_directory, scratch_to_remove, 0);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// A signal that the process ignores stays ignored: a caller that started
// the run under nohup, or with a hangup or interrupt trapped to nothing,
// wants it to go on, and the scratch file then goes the normal ways. Only
// an ignored or default action can come through exec, so any other is the
// handler set here before.
void remove_scratch_on_signals(int directory, const std::string& scratch) {
  if (scratch.size() >= sizeof scratch_to_remove) return;
  scratch_to_remove[0] = '\0';
  scratch_directory = directory;
  std::memcpy(scratch_to_remove, scratch.c_str(), scratch.size() + 1);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction current;
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
      std::signal(signal_number, remove_scratch_and_end);
  }
}

void forget_scratch() { scratch_to_remove[0] = '\0'; }

// A name that nothing in the directory has yet. It is short whatever the
// target's name, which may already be as long as a name can be; the
// leading dot keeps it out of plain listings while it exists.
std::string scratch_name(const char* kind, int attempt) {
  return std::string(".plendrow-") + kind + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

// Makes a new file under a name of its own in `directory`, recorded in
// `*name`; -1 with errno set when none can be made.
int create_named_file(int directory, const char* kind, std::string* name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = scratch_name(kind, attempt);
    int fd;
    do {
      fd = openat(directory, name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd == -1 && errno == EINTR);
    if (fd != -1 || errno != EEXIST) return fd;
  }
  return -1;
}

// Errors that say that no new file can take the target's place although the
// target itself may be written: its directory takes no new file (by its
// permissions, or a read-only mount beneath a file bound there), only the
// target's owner may replace it there (a sticky directory), or the target is
// a mount point.
bool nothing_can_stand_in(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EBUSY;
}

// Where the whole text waits when nothing can be made beside the target: a
// nameless file in the temporary directory, which vanishes with the process.
int open_held_file() {
  const char* temporary = std::getenv("TMPDIR");
  Descriptor directory(open_lookup_directory(AT_FDCWD, temporary != nullptr && *temporary != '\0' ? temporary : "/tmp"));
  if (!directory.valid()) return -1;
  int fd = open_anonymous_file(directory.get());
  if (fd != -1) return fd;
  std::string name;
  fd = create_named_file(directory.get(), "held-", &name);
  if (fd != -1) unlinkat(directory.get(), name.c_str(), 0);
  return fd;
}

// The signals that end a run, its front end's end among them, wait while a
// text is copied into its target, so that the target is left whole.
class SignalsDeferred {
 public:
  SignalsDeferred() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, signal_number);
    sigprocmask(SIG_BLOCK, &signals, &saved_);
  }
  ~SignalsDeferred() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsDeferred(const SignalsDeferred&) = delete;
  SignalsDeferred& operator=(const SignalsDeferred&) = delete;

 private:
  sigset_t saved_;
};

// Writes all of `from` over `to` from its start, which then holds that alone.
// The room is reserved first where the system can, so that a full disk
// leaves the earlier text as it was.
bool copy_whole(int from, int to, SystemError* error) {
  SignalsDeferred deferred;
  struct stat status;
  if (fstat(from, &status) != 0 || !reserve_room(to, status.st_size)) {
    *error = SystemError{errno};
    return false;
  }
  char buffer[1 << 16];
  off_t offset = 0;
  while (offset < status.st_size) {
    ssize_t n = pread(from, buffer, sizeof buffer, offset);
    if (n == -1 && errno == EINTR) continue;
    if (n <= 0) {
      *error = SystemError{n == 0 ? EIO : errno};
      return false;
    }
    if (!write_all(to, buffer, static_cast<std::size_t>(n), error)) return false;
    offset += n;
  }
  if (ftruncate(to, offset) != 0) {
    *error = SystemError{errno};
    return false;
  }
  return true;
}

// Why the file at `path` cannot be opened for writing, in the program's
// words where the system's would mislead.
int why_not_writable(int base, const std::string& path, int error, int at_flags) {
  if (error != ENXIO) return error;
  struct stat status;
  return fstatat(base, path.c_str(), &status, at_flags) == 0 && S_ISFIFO(status.st_mode) ? fifo_without_reader
                                                                                         : not_a_regular_file;
}

// Whether the entry is the file open as `status`.
bool names_file(const FinalEntry& entry, const struct stat& status) {
  struct stat named;
  return entry.directory.valid() &&
         fstatat(entry.directory.get(), entry.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == status.st_dev && named.st_ino == status.st_ino;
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
  return create_at(AT_FDCWD, path, error);
}

bool ReplacementFile::create_at(std::intptr_t directory, const std::string& path, SystemError* error) {
  return create_from(directory, path, true, false, error);
}

bool ReplacementFile::create_entry(std::intptr_t directory, const std::string& name, SystemError* error) {
  return create_from(directory, name, false, true, error);
}

bool ReplacementFile::create_named(std::intptr_t directory, const std::string& name, SystemError* error) {
  return create_from(directory, name, false, false, error);
}

bool ReplacementFile::create_from(std::intptr_t directory, const std::string& path, bool follow,
                                  bool regular_only, SystemError* error) {
  discard();
  int base = descriptor(directory);
  // The target as the system lets this process write it: the open decides,
  // for root as for anyone. Followed, it reaches whatever a link at the path
  // leads to, what a /proc/self/fd link stands for included; an entry is
  // the name alone, since whoever may write in its directory may put a link
  // there at any moment.
  int fd;
  do {
    fd = openat(base, path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  } while (fd == -1 && errno == EINTR);
  Descriptor target(fd);
  struct stat status;
  if (!target.valid()) {
    if (errno != ENOENT) {
      // Systems differ in the error that O_NOFOLLOW gives for a link.
      if (!follow && (errno == ELOOP || errno == EMLINK)) errno = ELOOP;
      *error = SystemError{why_not_writable(base, path, errno, follow ? 0 : AT_SYMLINK_NOFOLLOW)};
      return false;
    }
  } else if (fstat(target.get(), &status) != 0) {
    *error = SystemError{errno};
    return false;
  } else if (!S_ISREG(status.st_mode) && regular_only) {
    *error = SystemError{S_ISDIR(status.st_mode) ? EISDIR : not_a_regular_file};
    return false;
  } else if (!S_ISREG(status.st_mode)) {
    // Nothing can take a device's, a FIFO's or a pipe's place; its data goes
    // to it.
    if (!clear_nonblocking(target.get())) {
      *error = SystemError{errno};
      return false;
    }
    handle_ = target.release();
    in_place_ = true;
    return true;
  }

  FinalEntry entry;
  if (!follow) {
    entry = FinalEntry{Descriptor(open_lookup_directory(base, ".")), path};
    if (!entry.directory.valid()) {
      *error = SystemError{errno};
      return false;
    }
    // Another file put there since the open: the caller looks again.
    if (target.valid() && !names_file(entry, status)) {
      *error = SystemError{ELOOP};
      return false;
    }
  } else if (!locate_final_entry(base, path, &entry)) {
    if (!target.valid()) {
      *error = SystemError{errno};
      return false;
    }
    entry = FinalEntry{};
  }
  // A file that no name reaches (a /proc/self/fd link to a removed one) can
  // only be written in place.
  if (target.valid() && !names_file(entry, status)) entry = FinalEntry{};
  target_handle_ = target.release();

  int creation_error = ENOENT;
  if (entry.directory.valid()) {
    // A named file is known to the signal cleanup before a signal may end
    // the process: until then, the signals that would leave it wait.
    SignalsDeferred deferred;
    fd = open_anonymous_file(entry.directory.get());
    if (fd == -1) {
      fd = create_named_file(entry.directory.get(), "", &scratch_);
      if (fd == -1) scratch_.clear();
    }
    if (fd != -1) {
      handle_ = fd;
      directory_ = entry.directory.release();
      target_ = entry.name;
      if (!scratch_.empty()) remove_scratch_on_signals(descriptor(directory_), scratch_);
      // The new file keeps the earlier one's permissions, and its owner
      // where the system lets this process give it; a file that is new gets
      // 0666 less the umask, as any created file.
      if (target_handle_ != -1) {
        if (fchown(fd, status.st_uid, status.st_gid) != 0) {
          // Only a privileged process may give a file away; the permissions
          // still follow.
        }
        fchmod(fd, status.st_mode & 07777);
      }
      return true;
    }
    creation_error = errno;
    if (target_handle_ == -1 || !nothing_can_stand_in(creation_error)) {
      *error = SystemError{creation_error};
      discard();
      return false;
    }
  }
  // The target may be written but nothing may take its place: the whole text
  // waits elsewhere, to be copied into it once complete.
  handle_ = open_held_file();
  if (handle_ == -1) {
    *error = SystemError{creation_error};
    discard();
    return false;
  }
  held_ = true;
  return true;
}

bool ReplacementFile::write(const char* bytes, std::size_t size, SystemError* error) {
  return write_all(descriptor(handle_), bytes, size, error);
}

bool ReplacementFile::writes_in_place_to(std::intptr_t other) const {
  struct stat mine;
  struct stat theirs;
  return in_place_ && fstat(descriptor(handle_), &mine) == 0 && fstat(descriptor(other), &theirs) == 0 &&
         mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

bool ReplacementFile::commit(SystemError* error) {
  int fd = descriptor(handle_);
  if (in_place_) {
    handle_ = -1;
    if (::close(fd) == 0) return true;
    *error = SystemError{errno};
    return false;
  }
  if (!held_ && scratch_.empty()) {
    // A nameless file gets a name beside the target, then takes its place;
    // the signal cleanup knows the name before a signal may end the process.
    SignalsDeferred deferred;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = scratch_name("", attempt);
      if (name_anonymous_file(fd, descriptor(directory_), name)) {
        scratch_ = name;
        remove_scratch_on_signals(descriptor(directory_), scratch_);
        break;
      }
      if (errno != EEXIST) break;
    }
    if (scratch_.empty()) {
      if (target_handle_ == -1 || !nothing_can_stand_in(errno)) {
        *error = SystemError{errno};
        return false;
      }
      held_ = true;
    }
  }
  Descriptor written;
  if (held_) {
    written.reset(fd);
    handle_ = -1;
  } else {
    handle_ = -1;
    if (::close(fd) != 0) {
      *error = SystemError{errno};
      return false;
    }
    if (renameat(descriptor(directory_), scratch_.c_str(), descriptor(directory_), target_.c_str()) == 0) {
      scratch_.clear();
      forget_scratch();
      discard();
      return true;
    }
    if (target_handle_ == -1 || !nothing_can_stand_in(errno)) {
      *error = SystemError{errno};
      return false;
    }
    // New files may be made here, but only the target's owner may replace
    // it (a sticky directory): the target takes the text itself.
    written.reset(openat(descriptor(directory_), scratch_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!written.valid()) {
      *error = SystemError{errno};
      return false;
    }
  }
  int target = descriptor(target_handle_);
  target_handle_ = -1;
  bool copied = copy_whole(written.get(), target, error);
  if (::close(target) != 0 && copied) {
    *error = SystemError{errno};
    copied = false;
  }
  discard();
  return copied;
}

void ReplacementFile::discard() {
  if (handle_ != -1) ::close(descriptor(handle_));
  handle_ = -1;
  if (target_handle_ != -1) ::close(descriptor(target_handle_));
  target_handle_ = -1;
  if (!scratch_.empty()) unlinkat(descriptor(directory_), scratch_.c_str(), 0);
  scratch_.clear();
  forget_scratch();
  if (directory_ != -1) ::close(descriptor(directory_));
  directory_ = -1;
  target_.clear();
  in_place_ = false;
  held_ = false;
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
