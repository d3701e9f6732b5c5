#include "protocol/report_channel_end.h"

#include <windows.h>

namespace protocol {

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
  file_.adopt(handle);
  return true;
}

// The front end's job object ends the worker with the front end, from
// before the worker's first instruction, so there is nothing to look for.
bool ReportChannelEnd::reader_gone() const { return false; }

}  // namespace protocol
