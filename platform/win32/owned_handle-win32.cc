#include "platform/owned_handle.h"

#include <windows.h>

namespace platform {

void OwnedHandle::reset(NativeHandle handle) {
  if (handle_ != no_handle) CloseHandle(handle_);
  handle_ = handle;
}

bool OwnedHandle::close(SystemError* error) {
  if (CloseHandle(release())) return true;
  *error = last_system_error();
  return false;
}

}  // namespace platform
