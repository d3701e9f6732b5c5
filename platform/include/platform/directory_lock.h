// A lock that serialises the runs sharing one current directory.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// An exclusive, process-wide lock named by a directory. Runs of plendrow in
/// one directory share its report file there, so each holds this lock from
/// before it starts the worker until the report file is gone. The system
/// releases the lock of a process that dies.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  /// Waits without limit until this process holds the lock of `directory`.
  /// Returns false, with the lock not held, when it cannot be taken.
  bool acquire(const std::string& directory);

 private:
  std::intptr_t handle_ = -1;  // the platform's descriptor or handle; -1 when none
};

}  // namespace platform
