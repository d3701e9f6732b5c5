// Files beneath one directory, and nowhere else: where the files that a
// stylesheet writes may go. Only the POSIX build writes such files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/native_handle.h"
#include "platform/owned_handle.h"
#include "platform/system_error.h"

namespace platform {

/// What tells a file or directory from every other while it exists, by
/// whichever name or descriptor it is reached.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

/// A name in a directory: what a file put in place there replaces.
struct Location {
  FileIdentity directory;
  std::string name;
  bool operator==(const Location& other) const { return directory == other.directory && name == other.name; }
};

/// The identity of what is open as `handle` (a descriptor); false when the
/// system cannot tell it.
bool identity_of(NativeHandle handle, FileIdentity* identity);

/// Where ReplacementFile::create(path) puts its file: links at the end of
/// `path` followed. False when that directory cannot be reached.
bool location_of(const std::string& path, Location* location);

/// A name found beneath a ConfinedDirectory, and what stands there; nothing
/// is changed until a ReplacementFile is made for it.
class ConfinedFile {
 public:
  ConfinedFile() = default;
  ConfinedFile(const ConfinedFile&) = delete;
  ConfinedFile& operator=(const ConfinedFile&) = delete;
  ConfinedFile(ConfinedFile&&) = default;
  ConfinedFile& operator=(ConfinedFile&&) = default;

  const Location& location() const { return location_; }
  /// Whether a regular file stands there now, and which.
  bool exists() const { return exists_; }
  const FileIdentity& identity() const { return identity_; }
  /// The directory that holds the name, open: for
  /// ReplacementFile::create_at with the location's name.
  NativeHandle directory_handle() const { return directory_.get(); }
  /// Looks at the name again, in the directory found, for what stands
  /// there now. False when that directory has been removed since, or
  /// something other than a regular file or nothing stands at the name: the
  /// file is to be found again then.
  bool look_again();

 private:
  friend class ConfinedDirectory;
  OwnedHandle directory_;
  Location location_;
  bool exists_ = false;
  FileIdentity identity_;
};

/// A directory that files are found beneath. Every path is resolved from
/// its descriptor, never as text: a path that leads out of it, by an
/// absolute name, a ".." or a symbolic link, fails with leads_outside (and
/// where the system cannot follow links safely, any link on the way fails
/// with link_on_the_way).
class ConfinedDirectory {
 public:
  ConfinedDirectory() = default;
  ConfinedDirectory(const ConfinedDirectory&) = delete;
  ConfinedDirectory& operator=(const ConfinedDirectory&) = delete;

  /// Opens the directory at `path`, links in it followed: the user named it.
  bool open(const std::string& path, SystemError* error);
  bool is_open() const { return handle_.valid(); }
  void close() { handle_.reset(); }
  /// The directory, open for lookups.
  NativeHandle handle() const { return handle_.get(); }

  /// Finds the file at `relative` beneath the directory, making the missing
  /// directories on its way; a link at its end is followed while it leads to
  /// a place beneath. Only a regular file, or nothing, may stand there: a
  /// directory fails with EISDIR, anything else with not_a_regular_file.
  bool find_file(const std::string& relative, ConfinedFile* file, SystemError* error) const;

 private:
  OwnedHandle handle_;
};

}  // namespace platform
