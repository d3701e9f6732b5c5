#include "platform/files.h"

#include <windows.h>

#include <cstdio>

#include "wide_text.h"

namespace platform {

namespace {

HANDLE handle_of(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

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

// A name beside `target` that nothing has yet.
std::string scratch_name(const std::string& target, int attempt) {
  return target + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) +
         ".plendrow-new";
}

}  // namespace

OutputFile::~OutputFile() {
  if (is_open()) CloseHandle(handle_of(handle_));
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
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

bool OutputFile::write(const char* bytes, std::size_t size, SystemError* error) {
  return write_all(handle_of(handle_), bytes, size, error);
}

bool OutputFile::close(SystemError* error) {
  HANDLE file = handle_of(handle_);
  handle_ = -1;
  if (CloseHandle(file)) return true;
  *error = last_system_error();
  return false;
}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::create(const std::string& path, SystemError* error) {
  target_ = path;
  std::wstring target = widen(path);
  DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = SystemError{ERROR_DIRECTORY};
    return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string scratch = scratch_name(path, attempt);
    HANDLE file = CreateFileW(widen(scratch).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(file);
      scratch_ = scratch;
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  *error = last_system_error();
  return false;
}

bool ReplacementFile::write(const char* bytes, std::size_t size, SystemError* error) {
  return write_all(handle_of(handle_), bytes, size, error);
}

bool ReplacementFile::commit(SystemError* error) {
  HANDLE file = handle_of(handle_);
  handle_ = -1;
  if (!CloseHandle(file)) {
    *error = last_system_error();
    return false;
  }
  std::wstring scratch = widen(scratch_);
  std::wstring target = widen(target_);
  // ReplaceFileW keeps the earlier file's attributes and permissions; a
  // target that does not exist yet is simply moved into place.
  bool replaced = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES
                      ? ReplaceFileW(target.c_str(), scratch.c_str(), nullptr,
                                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != FALSE
                      : MoveFileExW(scratch.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  if (!replaced) {
    *error = last_system_error();
    return false;
  }
  scratch_.clear();
  return true;
}

void ReplacementFile::discard() {
  if (handle_ != -1) CloseHandle(handle_of(handle_));
  handle_ = -1;
  if (!scratch_.empty()) {
    DeleteFileW(widen(scratch_).c_str());
  }
  scratch_.clear();
}

std::FILE* open_regular_file(const std::string& path) {
  std::wstring wide = widen(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return nullptr;
  }
  return _wfopen(wide.c_str(), L"rb");
}

// DeleteFileW removes files only; devices are not files to it.
bool delete_file(const std::string& path) { return DeleteFileW(widen(path).c_str()) != FALSE; }

Entry entry_at(const std::string& path) {
  DWORD attributes = GetFileAttributesW(widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Entry::none;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Entry::other : Entry::regular_or_link;
}

}  // namespace platform
