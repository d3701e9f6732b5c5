#include "platform/output_place.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "link_resolution.h"

namespace platform {

namespace {

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

bool is_link(int directory, const std::string& name) {
  struct stat status;
  return fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

bool OutputPlace::open(const std::string& path, SystemError* error) {
  directory_.close();
  std::string directory, name;
  split_path(path, &directory, &name);
  if (name.empty() || name == "." || name == "..") {
    *error = SystemError{EISDIR};
    return false;
  }
  if (!directory_.open(directory, error)) return false;
  directory_path_ = directory;
  name_ = name;
  named_link_ = is_link(descriptor(directory_.handle()), name_);
  return true;
}

bool OutputPlace::open_again(SystemError* error) {
  if (!directory_.open(directory_path_, error)) return false;
  // The name itself, not what a link there leads to: "a/" would follow one.
  std::string named = directory_path_;
  while (named.size() > 1 && named.back() == '/') named.pop_back();
  struct stat standing;
  FileIdentity opened;
  if (lstat(named.c_str(), &standing) == 0 && S_ISDIR(standing.st_mode) &&
      identity_of(directory_.handle(), &opened) &&
      opened == FileIdentity{static_cast<std::uint64_t>(standing.st_dev), static_cast<std::uint64_t>(standing.st_ino)})
    return true;
  directory_.close();
  *error = SystemError{link_put_there};
  return false;
}

bool OutputPlace::removed() const {
  struct stat status;
  return is_open() && fstat(descriptor(directory_.handle()), &status) == 0 && status.st_nlink == 0;
}

bool OutputPlace::location(Location* location) const {
  if (!is_open()) return false;
  if (!named_link_) {
    location->name = name_;
    return identity_of(directory_.handle(), &location->directory);
  }
  FinalEntry entry;
  if (!locate_final_entry(descriptor(directory_.handle()), name_, &entry) ||
      !identity_of(entry.directory.get(), &location->directory))
    return false;
  location->name = entry.name;
  return true;
}

bool OutputPlace::start(ReplacementFile* file, SystemError* error) const {
  if (named_link_) return file->create_at(directory_.handle(), name_, error);
  // ELOOP: a link there, or another file put there while it was opened,
  // which is looked at again.
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (file->create_named(directory_.handle(), name_, error)) return true;
    if (error->code != ELOOP) return false;
    if (is_link(descriptor(directory_.handle()), name_)) {
      *error = SystemError{link_put_there};
      return false;
    }
  }
  return false;
}

}  // namespace platform
