#include "command_line_split.h"

#include <windows.h>

#include <shellapi.h>

#include <stdexcept>

#include "wide_text.h"

namespace test_support {

std::vector<std::string> split_command_line(const std::string& line) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(to_wide(line).c_str(), &count);
  if (arguments == nullptr) throw std::runtime_error("CommandLineToArgvW failed");
  std::vector<std::string> result;
  for (int i = 0; i < count; ++i) result.push_back(from_wide(arguments[i]));
  LocalFree(arguments);
  return result;
}

}  // namespace test_support
