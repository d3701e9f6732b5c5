#include "frontend/command_line_quoting.h"

namespace frontend {

namespace {

bool needs_quotes(const std::string& argument) {
  return argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
}

}  // namespace

void append_quoted_argument(std::string& line, const std::string& argument) {
  if (!needs_quotes(argument)) {
    line += argument;
    return;
  }
  line += '"';
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are only special before a quote: there each one is doubled
    // and the quote itself escaped.
    line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  // The closing quote follows, so trailing backslashes are doubled too.
  line.append(2 * backslashes, '\\');
  line += '"';
}

std::string join_command_line(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    append_quoted_argument(line, argument);
  }
  return line;
}

}  // namespace frontend
