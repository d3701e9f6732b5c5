#include "platform/directories.h"

#include <windows.h>

#include "platform/wide_text.h"

namespace platform {

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

// GetFileAttributesW: INVALID_FILE_ATTRIBUTES on failure, GetLastError saying
// why; ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND when nothing is there.
PathState path_state(const std::string& path) {
  DWORD attributes = GetFileAttributesW(long_form(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathState::directory : PathState::other;
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathState::missing : PathState::other;
}

// CreateDirectoryW with no security attributes: the new directory gets the
// default security descriptor, its ACL inherited from its parent.
// ERROR_ALREADY_EXISTS when the directory is there already.
bool make_directory(const std::string& path, bool* existed, SystemError* error) {
  *existed = false;
  if (CreateDirectoryW(long_form(path).c_str(), nullptr)) return true;
  SystemError failure = last_system_error();
  if (failure.code == ERROR_ALREADY_EXISTS && path_state(path) == PathState::directory) {
    *existed = true;
    return true;
  }
  *error = failure;
  return false;
}

// RemoveDirectoryW removes only an empty directory.
bool remove_empty_directory(const std::string& path) { return RemoveDirectoryW(long_form(path).c_str()) != 0; }

}  // namespace platform
