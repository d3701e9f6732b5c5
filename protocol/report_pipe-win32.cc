#include "protocol/report_pipe.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

namespace protocol {

// Both ends are made inheritable or not one by one: only the writing end may
// be inherited, and only by the program it is handed to in a handle list.
bool ReportPipe::open(platform::SystemError* error) {
  HANDLE reading = nullptr, writing = nullptr;
  if (!CreatePipe(&reading, &writing, nullptr, 0)) {
    *error = platform::last_system_error();
    return false;
  }
  if (!SetHandleInformation(writing, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    *error = platform::last_system_error();
    CloseHandle(reading);
    CloseHandle(writing);
    return false;
  }
  int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(reading), _O_RDONLY | _O_BINARY);
  reading_ = fd == -1 ? nullptr : _fdopen(fd, "rb");
  if (reading_ == nullptr) {
    *error = platform::SystemError{ERROR_NOT_ENOUGH_MEMORY};
    if (fd == -1) CloseHandle(reading);
    else _close(fd);
    CloseHandle(writing);
    return false;
  }
  writing_.reset(writing);
  return true;
}

}  // namespace protocol
