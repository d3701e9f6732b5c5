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
/// stays. A target that nothing can stand in for (a device, a FIFO) is
/// written in place.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  /// Discards the new file unless it was committed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool create(const std::string& path, SystemError* error);
  bool write(const char* bytes, std::size_t size, SystemError* error);
  /// Closes the new file and puts it in place.
  bool commit(SystemError* error);

 private:
  void discard();

  std::intptr_t handle_ = -1;
  std::string target_;   // the file to replace, links resolved
  std::string scratch_;  // the new file's own name, while it has one
  bool in_place_ = false;
};

/// Opens the regular file at `path` for reading in binary mode, without
/// following a link there and without waiting on a FIFO; null when it
/// cannot be opened or is anything but a regular file.
std::FILE* open_regular_file(const std::string& path);

/// Removes the file at `path`. Only a regular file or a link is removed: a
/// device given as a path stays, whoever runs the program.
bool delete_file(const std::string& path);

/// What stands at `path`, not following a link there.
enum class Entry { none, regular_or_link, other };
Entry entry_at(const std::string& path);

}  // namespace platform
