// Writing and removing files.
#pragma once

#include <cstddef>
#include <cstdint>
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

  /// Creates the file at `path`, or cuts an existing one to zero length.
  bool create(const std::string& path, SystemError* error);
  /// Writes all of `bytes`.
  bool write(const char* bytes, std::size_t size, SystemError* error);
  /// Closes the file. A close can still fail to write what the system held
  /// back, so its result counts.
  bool close(SystemError* error);
  bool is_open() const { return handle_ != -1; }

 private:
  std::intptr_t handle_ = -1;  // the descriptor or HANDLE; -1 when closed
};

/// Removes the file at `path`. Only a regular file or a link is removed: a
/// device given as a path stays, whoever runs the program.
bool delete_file(const std::string& path);

}  // namespace platform
