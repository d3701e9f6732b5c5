#include "platform/current_directory.h"

#include <windows.h>

#include <vector>

namespace platform {

bool current_directory(std::string* directory) {
  DWORD size = GetCurrentDirectoryA(0, nullptr);
  while (size != 0) {
    std::vector<char> buffer(size);
    DWORD length = GetCurrentDirectoryA(size, buffer.data());
    if (length == 0) break;
    if (length < size) {
      directory->assign(buffer.data(), length);
      return true;
    }
    size = length;  // it grew in between
  }
  return false;
}

}  // namespace platform
