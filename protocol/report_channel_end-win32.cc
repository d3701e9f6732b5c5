#include "report_channel_end.h"

#include <windows.h>

namespace protocol {

namespace {

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

ReportChannelEnd::~ReportChannelEnd() {
  if (is_open()) CloseHandle(handle_of(handle_));
}

// Only a pipe: a number that names anything else this process holds is never
// written to.
bool ReportChannelEnd::adopt(std::uint64_t number, platform::SystemError* error) {
  HANDLE handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(number));
  SetLastError(ERROR_SUCCESS);
  if (number == 0 || GetFileType(handle) != FILE_TYPE_PIPE) {
    DWORD code = GetLastError();
    *error = platform::SystemError{static_cast<int>(code != ERROR_SUCCESS ? code : ERROR_INVALID_HANDLE)};
    return false;
  }
  handle_ = static_cast<std::intptr_t>(number);
  return true;
}

bool ReportChannelEnd::write(const char* bytes, std::size_t size, platform::SystemError* error) {
  while (size > 0) {
    DWORD piece = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle_of(handle_), bytes, piece, &written, nullptr) || written == 0) {
      *error = written == 0 && GetLastError() == ERROR_SUCCESS ? platform::SystemError{ERROR_WRITE_FAULT}
                                                                 : platform::last_system_error();
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

bool ReportChannelEnd::close(platform::SystemError* error) {
  HANDLE handle = handle_of(handle_);
  handle_ = -1;
  if (CloseHandle(handle)) return true;
  *error = platform::last_system_error();
  return false;
}

// The front end's job object ends the worker with the front end, from
// before the worker's first instruction, so there is nothing to look for.
bool ReportChannelEnd::reader_gone() const { return false; }

}  // namespace protocol
