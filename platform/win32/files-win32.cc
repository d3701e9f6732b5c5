#include "platform/files.h"

#include <windows.h>

#include "wide_text.h"

namespace platform {

namespace {

HANDLE handle_of(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

OutputFile::~OutputFile() {
  if (is_open()) CloseHandle(handle_of(handle_));
}

bool OutputFile::create(const std::string& path, SystemError* error) {
  HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = last_system_error();
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

bool OutputFile::write(const char* bytes, std::size_t size, SystemError* error) {
  while (size > 0) {
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle_of(handle_), bytes, chunk, &written, nullptr)) {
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

bool OutputFile::close(SystemError* error) {
  HANDLE file = handle_of(handle_);
  handle_ = -1;
  if (CloseHandle(file)) return true;
  *error = last_system_error();
  return false;
}

// DeleteFileW removes files only; devices are not files to it.
bool delete_file(const std::string& path) { return DeleteFileW(widen(path).c_str()) != FALSE; }

}  // namespace platform
