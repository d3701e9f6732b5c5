#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "anonymous_file.h"
#include "file_writes.h"
#include "link_resolution.h"
#include "lookup_directory.h"
#include "scratch_cleanup.h"

namespace platform {

namespace {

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
  OwnedHandle directory(open_lookup_directory(AT_FDCWD, temporary != nullptr && *temporary != '\0' ? temporary : "/tmp"));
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

// Opens the target as the system lets this process write it: the open
// decides, for root as for anyone. Followed, it reaches whatever a link at
// the path leads to, what a /proc/self/fd link stands for included; an
// entry is the name alone, since whoever may write in its directory may put
// a link there at any moment.
OwnedHandle open_target(int base, const std::string& path, bool follow) {
  int fd;
  do {
    fd = openat(base, path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  } while (fd == -1 && errno == EINTR);
  return OwnedHandle(fd);
}

// The directory entry that the new file is to take the place of, or none
// (an empty entry) where only the target itself can take the new text. The
// target is open as `status` when `exists`.
bool find_target_entry(int base, const std::string& path, bool follow, bool exists, const struct stat& status,
                       FinalEntry* entry, SystemError* error) {
  if (!follow) {
    *entry = FinalEntry{OwnedHandle(open_lookup_directory(base, ".")), path};
    if (!entry->directory.valid()) {
      *error = SystemError{errno};
      return false;
    }
    // Another file put there since the open: the caller looks again.
    if (exists && !names_file(*entry, status)) {
      *error = SystemError{ELOOP};
      return false;
    }
  } else if (!locate_final_entry(base, path, entry)) {
    if (!exists) {
      *error = SystemError{errno};
      return false;
    }
    *entry = FinalEntry{};
  }
  // A file that no name reaches (a /proc/self/fd link to a removed one) can
  // only be written in place.
  if (exists && !names_file(*entry, status)) *entry = FinalEntry{};
  return true;
}

// The new file keeps the earlier one's permissions, and its owner where the
// system lets this process give it; a file that is new gets 0666 less the
// umask, as any created file.
void take_over_permissions(int fd, const struct stat& earlier) {
  if (fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
    // Only a privileged process may give a file away; the permissions
    // still follow.
  }
  fchmod(fd, earlier.st_mode & 07777);
}

}  // namespace

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::create(const std::string& path, SystemError* error) {
  return create_at(AT_FDCWD, path, error);
}

bool ReplacementFile::create_at(NativeHandle directory, const std::string& path, SystemError* error) {
  return create_from(directory, path, true, false, error);
}

bool ReplacementFile::create_entry(NativeHandle directory, const std::string& name, SystemError* error) {
  return create_from(directory, name, false, true, error);
}

bool ReplacementFile::create_named(NativeHandle directory, const std::string& name, SystemError* error) {
  return create_from(directory, name, false, false, error);
}

// Chooses the strategy once, from what stands at the path and what its
// directory allows.
bool ReplacementFile::create_from(NativeHandle base, const std::string& path, bool follow, bool regular_only,
                                  SystemError* error) {
  discard();
  OwnedHandle target = open_target(base, path, follow);
  struct stat status{};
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
    return start_in_place(std::move(target), error);
  }

  FinalEntry entry;
  if (!find_target_entry(base, path, follow, target.valid(), status, &entry, error)) return false;
  target_ = std::move(target);
  if (!entry.directory.valid()) return start_held(ENOENT, error);
  int creation_error = start_beside(std::move(entry.directory), entry.name);
  if (creation_error == 0) {
    if (target_.valid()) take_over_permissions(file_.get(), status);
    return true;
  }
  if (!target_.valid() || !nothing_can_stand_in(creation_error)) {
    *error = SystemError{creation_error};
    discard();
    return false;
  }
  return start_held(creation_error, error);
}

// Nothing can take a device's, a FIFO's or a pipe's place; its data goes to
// it.
bool ReplacementFile::start_in_place(OwnedHandle target, SystemError* error) {
  if (!clear_nonblocking(target.get())) {
    *error = SystemError{errno};
    return false;
  }
  file_ = std::move(target);
  strategy_ = Strategy::in_place;
  return true;
}

// The new file goes beside the target: nameless where the system makes one,
// else under a name of its own. Returns 0, or the error number of the last
// attempt when neither can be made (taken before the signals are let through
// again, which may change errno).
int ReplacementFile::start_beside(OwnedHandle directory, const std::string& name) {
  // A named file is known to the signal cleanup before a signal may end the
  // process: until then, the signals that would leave it wait.
  SignalsDeferred deferred;
  strategy_ = Strategy::linked;
  int fd = open_anonymous_file(directory.get());
  if (fd == -1) {
    strategy_ = Strategy::renamed;
    fd = create_named_file(directory.get(), "", &scratch_);
    if (fd == -1) {
      int creation_error = errno;
      scratch_.clear();
      return creation_error;
    }
  }
  file_.reset(fd);
  directory_ = std::move(directory);
  target_name_ = name;
  if (strategy_ == Strategy::renamed) remove_scratch_on_signals(directory_.get(), scratch_);
  return 0;
}

// The target may be written but nothing may take its place: the whole text
// waits elsewhere, to be copied into it once complete.
bool ReplacementFile::start_held(int creation_error, SystemError* error) {
  file_.reset(open_held_file());
  if (!file_.valid()) {
    *error = SystemError{creation_error};
    discard();
    return false;
  }
  strategy_ = Strategy::held;
  return true;
}

bool ReplacementFile::write(const char* bytes, std::size_t size, SystemError* error) {
  return write_all(file_.get(), bytes, size, error);
}

const std::string& ReplacementFile::kept() const {
  static const std::string nothing;
  return nothing;
}

bool ReplacementFile::writes_in_place_to(NativeHandle other) const {
  struct stat mine;
  struct stat theirs;
  return strategy_ == Strategy::in_place && fstat(file_.get(), &mine) == 0 && fstat(other, &theirs) == 0 &&
         mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

bool ReplacementFile::commit(SystemError* error) {
  switch (strategy_) {
    case Strategy::in_place:
      return commit_in_place(error);
    case Strategy::linked:
      return commit_linked(error);
    case Strategy::renamed:
      return commit_renamed(error);
    case Strategy::held:
      return commit_held(error);
  }
  return false;
}

bool ReplacementFile::commit_in_place(SystemError* error) { return file_.close(error); }

// A nameless file gets a name beside the target, then takes its place as a
// named one does.
bool ReplacementFile::commit_linked(SystemError* error) {
  int naming_error = name_beside();
  if (naming_error == 0) return commit_renamed(error);
  if (!target_.valid() || !nothing_can_stand_in(naming_error)) {
    *error = SystemError{naming_error};
    return false;
  }
  return commit_held(error);
}

// Gives the nameless file a name of its own beside the target; the signal
// cleanup knows the name before a signal may end the process. Returns 0, or
// the error number when no name can be given.
int ReplacementFile::name_beside() {
  SignalsDeferred deferred;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = scratch_name("", attempt);
    if (name_anonymous_file(file_.get(), directory_.get(), name)) {
      scratch_ = name;
      remove_scratch_on_signals(directory_.get(), scratch_);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

bool ReplacementFile::commit_renamed(SystemError* error) {
  if (!file_.close(error)) return false;
  if (renameat(directory_.get(), scratch_.c_str(), directory_.get(), target_name_.c_str()) == 0) {
    scratch_.clear();
    forget_scratch();
    discard();
    return true;
  }
  if (!target_.valid() || !nothing_can_stand_in(errno)) {
    *error = SystemError{errno};
    return false;
  }
  // New files may be made here, but only the target's owner may replace it
  // (a sticky directory): the target takes the text itself.
  file_.reset(openat(directory_.get(), scratch_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file_.valid()) {
    *error = SystemError{errno};
    return false;
  }
  return commit_held(error);
}

// The text is copied into the target, which keeps its name, its permissions
// and its owner.
bool ReplacementFile::commit_held(SystemError* error) {
  bool copied = copy_whole(file_.get(), target_.get(), error);
  SystemError close_error;
  if (!target_.close(&close_error) && copied) {
    *error = close_error;
    copied = false;
  }
  discard();
  return copied;
}

void ReplacementFile::discard() {
  file_.reset();
  target_.reset();
  if (!scratch_.empty()) unlinkat(directory_.get(), scratch_.c_str(), 0);
  scratch_.clear();
  forget_scratch();
  directory_.reset();
  target_name_.clear();
  strategy_ = Strategy::in_place;
}

}  // namespace platform
