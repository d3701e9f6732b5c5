// Writing files: a file written as it stands, and (from each platform's own
// header) a new version of a file put in place whole.
#pragma once

#include <cstddef>
#include <string>

#include "platform/native_handle.h"
#include "platform/owned_handle.h"
#include "platform/replacement_file.h"
#include "platform/system_error.h"

namespace platform {

/// A file open for writing; closed when destroyed.
class OutputFile {
 public:
  /// Creates the file at `path`, or empties the regular file there. A link,
  /// a FIFO, a device or a directory at `path` is refused, never opened.
  bool create_regular(const std::string& path, SystemError* error);
  /// Takes over `handle`, open for writing.
  void adopt(NativeHandle handle) { handle_.reset(handle); }
  /// Writes all of `bytes`.
  bool write(const char* bytes, std::size_t size, SystemError* error);
  /// Closes the file. A close can still fail to write what the system held
  /// back, so its result counts.
  bool close(SystemError* error) { return handle_.close(error); }
  bool is_open() const { return handle_.valid(); }
  /// What is written to; no_handle when closed.
  NativeHandle handle() const { return handle_.get(); }

 private:
  OwnedHandle handle_;
};

}  // namespace platform
