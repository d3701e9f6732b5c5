#include "command_line_split.h"

#include "command_line.h"

namespace test_support {

// The layer's own reader, which carries command lines to new processes here.
std::vector<std::string> split_command_line(const std::string& line) {
  return posix_command_line::split(line);
}

}  // namespace test_support
