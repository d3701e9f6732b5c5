#include "platform/confined_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "link_resolution.h"
#include "lookup_directory.h"
#include "open_beneath.h"

namespace platform {

namespace {

FileIdentity identity_from(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The error of a failed open_beneath, as the program words it.
SystemError refusal(int code) {
  if (code == EXDEV) return SystemError{leads_outside};
  if (code == ELOOP) return SystemError{link_on_the_way};
  return SystemError{code};
}

void split_relative(const std::string& path, std::string* directory, std::string* name) {
  std::size_t slash = path.rfind('/');
  *directory = slash == std::string::npos ? "" : path.substr(0, slash);
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens the directory `relative` beneath `root`, making each missing
// directory on the way in the one opened before it. Each step is opened
// from `root` again, so that the system checks the whole way every time.
OwnedHandle open_making_directories(int root, const std::string& relative, SystemError* error) {
  OwnedHandle current(fcntl(root, F_DUPFD_CLOEXEC, 0));
  if (!current.valid()) {
    *error = SystemError{errno};
    return current;
  }
  std::string prefix;
  for (std::size_t start = 0; start < relative.size();) {
    std::size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    std::string name = relative.substr(start, slash - start);
    start = slash + 1;
    if (name.empty()) continue;
    prefix += (prefix.empty() ? "" : "/") + name;
    OwnedHandle next(open_beneath(root, prefix, O_RDONLY | O_DIRECTORY));
    if (!next.valid() && errno == ENOENT && name != "." && name != "..") {
      // mkdirat follows no link: a dangling one stays, and fails below.
      if (mkdirat(current.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
        *error = SystemError{errno};
        return OwnedHandle();
      }
      next.reset(open_beneath(root, prefix, O_RDONLY | O_DIRECTORY));
    }
    if (!next.valid()) {
      *error = refusal(errno);
      return next;
    }
    current = std::move(next);
  }
  return current;
}

}  // namespace

bool identity_of(NativeHandle handle, FileIdentity* identity) {
  struct stat status;
  if (fstat(handle, &status) != 0) return false;
  *identity = identity_from(status);
  return true;
}

bool location_of(const std::string& path, Location* location) {
  FinalEntry entry;
  if (!locate_final_entry(AT_FDCWD, path, &entry) || !identity_of(entry.directory.get(), &location->directory))
    return false;
  location->name = entry.name;
  return true;
}

bool ConfinedFile::look_again() {
  struct stat status;
  if (!directory_.valid() || fstat(directory_.get(), &status) != 0 || status.st_nlink == 0) return false;
  if (fstatat(directory_.get(), location_.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return false;
    exists_ = false;
    return true;
  }
  if (!S_ISREG(status.st_mode)) return false;
  exists_ = true;
  identity_ = identity_from(status);
  return true;
}

bool ConfinedDirectory::open(const std::string& path, SystemError* error) {
  // Only looked up in, as any directory on a path: one that may be
  // searched but not listed serves too, where the system can tell the two.
  int fd = open_lookup_directory(AT_FDCWD, path.c_str());
  if (fd == -1) {
    *error = SystemError{errno};
    return false;
  }
  handle_.reset(fd);
  return true;
}

bool ConfinedDirectory::find_file(const std::string& relative, ConfinedFile* file, SystemError* error) const {
  std::string path = relative;
  for (int links = 0; links < 40; ++links) {
    if (!path.empty() && path[0] == '/') {
      *error = SystemError{leads_outside};
      return false;
    }
    std::string directory, name;
    split_relative(path, &directory, &name);
    if (name.empty() || name == "." || name == "..") {
      *error = SystemError{EISDIR};
      return false;
    }
    OwnedHandle opened = open_making_directories(handle_.get(), directory, error);
    if (!opened.valid()) return false;
    file->directory_ = std::move(opened);
    int fd = file->directory_.get();
    struct stat status;
    if (fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) {
        *error = SystemError{errno};
        return false;
      }
      file->exists_ = false;
    } else if (S_ISLNK(status.st_mode)) {
      // Where the system does not check links, none is followed, the last
      // name's as little as those on the way.
      if (!open_beneath_follows_links()) {
        *error = SystemError{link_on_the_way};
        return false;
      }
      // Followed by name, from the directory again: the next round checks
      // that where it leads is still beneath, each directory on its way
      // opened by the system's own check.
      std::vector<char> target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
      ssize_t length = readlinkat(fd, name.c_str(), target.data(), target.size());
      // No link there any more: whatever stands there now is looked at again.
      if (length < 0 && errno == EINVAL) continue;
      if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        *error = SystemError{length < 0 ? errno : ELOOP};
        return false;
      }
      std::string next(target.data(), static_cast<std::size_t>(length));
      path = directory.empty() || next[0] == '/' ? next : directory + "/" + next;
      continue;
    } else if (S_ISDIR(status.st_mode)) {
      *error = SystemError{EISDIR};
      return false;
    } else if (!S_ISREG(status.st_mode)) {
      *error = SystemError{not_a_regular_file};
      return false;
    } else {
      file->exists_ = true;
      file->identity_ = identity_from(status);
    }
    if (fstat(fd, &status) != 0) {
      *error = SystemError{errno};
      return false;
    }
    file->location_ = Location{identity_from(status), name};
    return true;
  }
  *error = SystemError{ELOOP};
  return false;
}

}  // namespace platform
