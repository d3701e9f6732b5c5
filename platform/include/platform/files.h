// Reading, writing and removing files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/system_error.h"

namespace platform {

/// A file open for writing; closed when destroyed.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Creates the file at `path`, or empties the regular file there. A link,
  /// a FIFO, a device or a directory at `path` is refused, never opened.
  bool create_regular(const std::string& path, SystemError* error);
  /// Takes over `handle`, a descriptor or HANDLE open for writing.
  void adopt(std::intptr_t handle) { handle_ = handle; }
  /// Writes all of `bytes`.
  bool write(const char* bytes, std::size_t size, SystemError* error);
  /// Closes the file. A close can still fail to write what the system held
  /// back, so its result counts.
  bool close(SystemError* error);
  bool is_open() const { return handle_ != -1; }

 private:
  std::intptr_t handle_ = -1;  // the descriptor or HANDLE; -1 when closed
};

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
  /// The same with `path` taken from the directory open as `directory` (a
  /// descriptor, on POSIX) where it is relative.
  bool create_at(std::intptr_t directory, const std::string& path, SystemError* error);
  /// The same for the entry `name` of the directory open as `directory`,
  /// taken as it stands and never followed: a link there fails with ELOOP,
  /// as does another file put there while it is opened, and a directory
  /// with EISDIR; anything else but a regular file is never written in
  /// place, but fails with not_a_regular_file. The new file is made and put
  /// in place in that directory alone.
  bool create_entry(std::intptr_t directory, const std::string& name, SystemError* error);
  /// The same, except that a device, a FIFO or a pipe there is written in
  /// place, as create writes it: for a name that the user gave.
  bool create_named(std::intptr_t directory, const std::string& name, SystemError* error);
  bool write(const char* bytes, std::size_t size, SystemError* error);
  /// Closes the new file and puts it in place.
  bool commit(SystemError* error);
  /// After a failed commit, which files the failure kept, in words ("the
  /// new output is in PATH"), when it could not leave the path as it was;
  /// empty when the path keeps what it held and nothing else is left.
  const std::string& kept() const { return kept_; }
  /// Whether the new text goes straight into `other`, a file this process
  /// holds open: a target written in place that is that very file.
  bool writes_in_place_to(std::intptr_t other) const;

 private:
  bool create_from(std::intptr_t directory, const std::string& path, bool follow, bool regular_only,
                   SystemError* error);
  void discard();

  // Each platform keeps what it needs of these.
  std::intptr_t handle_ = -1;         // what is written: the new file, or the target in place
  std::intptr_t target_handle_ = -1;  // the target itself, open for writing
  std::intptr_t directory_ = -1;      // the directory that holds the target
  std::string target_;   // the file to replace: its path, or its name in directory_
  std::string scratch_;  // the new file's own name, while it has one
  bool in_place_ = false;
  bool held_ = false;  // the new file is nameless and elsewhere, to be copied into the target
  std::string kept_;
};

}  // namespace platform
