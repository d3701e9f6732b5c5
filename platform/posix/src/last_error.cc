/*
 * Keeps one Windows error value per thread and translates errno values into it. It also converts
 * between handles and HandleObject pointers: a handle is simply the object's address.
 */
#include <cerrno>

#include "handle_object.h"

namespace {
thread_local DWORD last_error = ERROR_SUCCESS;
}

DWORD WINAPI GetLastError() { return last_error; }

void WINAPI SetLastError(DWORD error) { last_error = error; }

namespace posix_handles {

void set_last_error_from_errno(int error) {
  switch (error) {
    case ENOENT: SetLastError(ERROR_FILE_NOT_FOUND); break;
    case ENOTDIR: SetLastError(ERROR_PATH_NOT_FOUND); break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: SetLastError(ERROR_ACCESS_DENIED); break;
    case ENOMEM: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
    case ENOEXEC: SetLastError(ERROR_BAD_FORMAT); break;
    case ENOSPC:
    case EDQUOT: SetLastError(ERROR_DISK_FULL); break;
    case ENAMETOOLONG: SetLastError(ERROR_FILENAME_EXCED_RANGE); break;
    case EBADF: SetLastError(ERROR_INVALID_HANDLE); break;
    case EINVAL: SetLastError(ERROR_INVALID_PARAMETER); break;
    // Any errno without its own case, such as EIO, becomes a write fault, whichever call failed.
    default: SetLastError(ERROR_WRITE_FAULT); break;
  }
}

HANDLE make_handle(HandleObject* object) { return object; }

HandleObject* object_of(HANDLE handle, HandleObject::Kind kind) {
  // Neither value points to an object, so both must be ruled out before the kind is read. A handle
  // of another kind also gives null, which leaves callers one check.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  auto* object = static_cast<HandleObject*>(handle);
  return object->kind == kind ? object : nullptr;
}

}  // namespace posix_handles
