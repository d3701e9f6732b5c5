#include "platform/system_error.h"

#include <windows.h>

namespace platform {

std::string describe(SystemError error) {
  if (error.code == not_a_regular_file) return "it is not a regular file";
  if (error.code == fifo_without_reader) return "it is a pipe that nobody reads from";
  if (error.code == device_file) return "it is a device";
  if (error.code == fifo_file) return "it is a pipe";
  if (error.code == socket_file) return "it is a socket";
  switch (static_cast<DWORD>(error.code)) {
    case ERROR_FILE_NOT_FOUND: return "no such file or directory";
    case ERROR_PATH_NOT_FOUND: return "no such directory";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_SHARING_VIOLATION: return "another program has the file open";
    case ERROR_LOCK_VIOLATION: return "another program has locked a part of the file";
    case ERROR_UNABLE_TO_REMOVE_REPLACED: return "the earlier file could not be removed";
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT: return "the new file could not be renamed";
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: return "the new file could not be moved into place";
    case ERROR_DIRECTORY: return "it is a directory";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "the disk is full";
    case ERROR_FILENAME_EXCED_RANGE: return "the name is too long";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "out of memory";
    default: return "system error " + std::to_string(static_cast<unsigned long>(error.code));
  }
}

SystemError last_system_error() { return SystemError{static_cast<int>(GetLastError())}; }

}  // namespace platform
