#include "platform/executable_path.h"

#include <windows.h>

#include <vector>

namespace platform {

bool executable_path(const char*, std::string* path) {
  std::vector<char> buffer(MAX_PATH);
  while (true) {
    DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return false;
    if (length < buffer.size()) {
      path->assign(buffer.data(), length);
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
