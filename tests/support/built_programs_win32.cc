#include "built_programs_win32.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace test_support {

std::filesystem::path beside_test(const std::filesystem::path& name) {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw std::runtime_error("GetModuleFileNameW failed");
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path() / name;
}

}  // namespace test_support
