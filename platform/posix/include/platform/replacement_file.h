// Putting a new version of a file in place whole, on POSIX.
#pragma once

#include <cstddef>
#include <string>

#include "platform/native_handle.h"
#include "platform/owned_handle.h"
#include "platform/system_error.h"

namespace platform {

/// A new version of the file at a path, written beside it and put in its
/// place in one step once complete. Until then, and whenever it is not
/// completed, the path keeps what it held: the earlier file, untouched, or
/// nothing. A link at the path is followed: the new file takes the place of
/// the file the link points to, with that file's permissions, and the link
/// stays. An existing file is replaced only when this process may write it,
/// as the system decides for anyone opening it. A target that nothing can
/// stand in for (a device, a FIFO, a pipe) is written in place; so is a
/// file that may be written while no new file can take its place (its
/// directory takes no new file, or only its owner may replace it there):
/// the whole new text is held elsewhere until commit and only then copied
/// into it.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  /// Discards the new file unless it was committed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  /// Starts the new version of the file at `path`, taken from the current
  /// directory.
  bool create(const std::string& path, SystemError* error);
  /// The same with `path` taken from the directory open as `directory`
  /// where it is relative.
  bool create_at(NativeHandle directory, const std::string& path, SystemError* error);
  /// The same for the entry `name` of the directory open as `directory`,
  /// taken as it stands and never followed: a link there fails with ELOOP,
  /// as does another file put there while it is opened, and a directory
  /// with EISDIR; anything else but a regular file is never written in
  /// place, but fails with not_a_regular_file. The new file is made and put
  /// in place in that directory alone.
  bool create_entry(NativeHandle directory, const std::string& name, SystemError* error);
  /// The same, except that a device, a FIFO or a pipe there is written in
  /// place, as create writes it: for a name that the user gave.
  bool create_named(NativeHandle directory, const std::string& name, SystemError* error);
  bool write(const char* bytes, std::size_t size, SystemError* error);
  /// Closes the new file and puts it in place.
  bool commit(SystemError* error);
  /// After a failed commit, which files the failure kept, in words; here
  /// always empty: every failure leaves the path as it was, and nothing else.
  const std::string& kept() const;
  /// Whether the new text goes straight into `other`, a file this process
  /// holds open: a target written in place that is that very file.
  bool writes_in_place_to(NativeHandle other) const;

 private:
  /// How the new text takes the target's place, chosen once as it starts.
  enum class Strategy {
    in_place,  // the target itself is written: nothing can stand in for it
    linked,    // a nameless file beside the target, named and renamed over it
    renamed,   // a named scratch file beside the target, renamed over it
    held,      // a nameless file elsewhere, copied into the target
  };

  bool create_from(NativeHandle directory, const std::string& path, bool follow, bool regular_only,
                   SystemError* error);
  bool start_in_place(OwnedHandle target, SystemError* error);
  int start_beside(OwnedHandle directory, const std::string& name);
  bool start_held(int creation_error, SystemError* error);
  bool commit_in_place(SystemError* error);
  bool commit_linked(SystemError* error);
  int name_beside();
  bool commit_renamed(SystemError* error);
  bool commit_held(SystemError* error);
  void discard();

  Strategy strategy_ = Strategy::in_place;
  OwnedHandle file_;         // what is written: the new file, or the target in place
  OwnedHandle target_;       // the target itself, open for writing, unless in place
  OwnedHandle directory_;    // the directory that holds the target, when beside it
  std::string target_name_;  // the target's name in directory_
  std::string scratch_;      // the new file's own name there, while it has one
};

}  // namespace platform
