#include "platform/owned_handle.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void OwnedHandle::reset(NativeHandle handle) {
  if (handle_ != no_handle) ::close(handle_);
  handle_ = handle;
}

bool OwnedHandle::close(SystemError* error) {
  if (::close(release()) == 0) return true;
  *error = SystemError{errno};
  return false;
}

}  // namespace platform
