#include "platform/files.h"

#include <windows.h>

#include "file_writes.h"
#include "platform/wide_text.h"

namespace platform {

bool write_all(HANDLE file, const char* bytes, std::size_t size, SystemError* error) {
  while (size > 0) {
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr)) {
      *error = last_system_error();
      return false;
    }
    if (written == 0) {
      *error = SystemError{ERROR_WRITE_FAULT};
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

bool OutputFile::create_regular(const std::string& path, SystemError* error) {
  std::wstring wide = widen(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    *error = SystemError{not_a_regular_file};
    return false;
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = last_system_error();
    return false;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *error = SystemError{not_a_regular_file};
    return false;
  }
  handle_.reset(file);
  return true;
}

bool OutputFile::write(const char* bytes, std::size_t size, SystemError* error) {
  return write_all(handle_.get(), bytes, size, error);
}

}  // namespace platform
