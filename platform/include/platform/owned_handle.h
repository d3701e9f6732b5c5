// The one owner of a file, directory or pipe that the program opened.
#pragma once

#include <utility>

#include "platform/native_handle.h"
#include "platform/system_error.h"

namespace platform {

/// Holds a NativeHandle and closes it when it goes.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(NativeHandle handle) : handle_(handle) {}
  ~OwnedHandle() { reset(); }
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  NativeHandle get() const { return handle_; }
  bool valid() const { return handle_ != no_handle; }
  /// Gives the handle up without closing it.
  NativeHandle release() { return std::exchange(handle_, no_handle); }
  /// Closes the handle held, if any, and holds `handle` instead. A failed
  /// close goes untold: where it counts, close() says it.
  void reset(NativeHandle handle = no_handle);
  /// Closes the handle, which is given up either way. A close can still
  /// fail to write what the system held back, so its result counts.
  bool close(SystemError* error);

 private:
  NativeHandle handle_ = no_handle;
};

}  // namespace platform
