/*
 * Splits a Windows-style command line into arguments, joins arguments into one, and builds this
 * process's own line for GetCommandLineW. The program name follows simpler rules than the
 * arguments behind it, so both directions treat it apart.
 */
#include "command_line.h"

#include <fstream>
#include <iterator>

#include <windows.h>

#include "platform/command_line_quoting.h"

namespace posix_command_line {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Returns the index just behind the name. Backslashes are ordinary characters here, and a missing
// closing quote makes the rest of the line the name.
std::size_t split_program_name(const std::string& line, std::string& name) {
  std::size_t i = 0;
  if (!line.empty() && line[0] == '"') {
    std::size_t close = line.find('"', 1);
    name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    return close == std::string::npos ? line.size() : close + 1;
  }
  while (i < line.size() && !is_blank(line[i])) name += line[i++];
  return i;
}

}  // namespace

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> arguments(1);
  std::size_t i = split_program_name(line, arguments[0]);
  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size()) break;
    std::string argument;
    bool in_quotes = false;
    while (i < line.size() && (in_quotes || !is_blank(line[i]))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          argument += '"';
        } else if (in_quotes && i + 1 < line.size() && line[i + 1] == '"') {
          // A doubled quote inside quotes is one literal quote and quoting goes on: "a""b" reads
          // as a"b.
          argument += '"';
          ++i;
        } else {
          in_quotes = !in_quotes;
        }
        ++i;
      } else {
        argument.append(backslashes, '\\');
        // The test is repeated because the backslashes may have run up to a blank or the end of
        // the line.
        if (i < line.size() && (in_quotes || !is_blank(line[i]))) argument += line[i++];
      }
    }
    // Pushed even when empty, so that "" on the line yields an empty argument.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string join(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i == 0) {
      // The program name takes no backslash escapes: quote it only when needed.
      bool quote = arguments[0].empty() || arguments[0].find_first_of(" \t") != std::string::npos;
      line += quote ? '"' + arguments[0] + '"' : arguments[0];
    } else {
      line += ' ';
      platform::append_quoted_argument(line, arguments[i]);
    }
  }
  return line;
}

}  // namespace posix_command_line

LPWSTR WINAPI GetCommandLineW() {
  // Built once, as Windows does; the text lives until the process ends.
  static std::string line = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    // Each argument ends in a NUL, so two in a row mark an empty argument, which is kept.
    while (start < raw.size()) {
      std::size_t end = raw.find('\0', start);
      if (end == std::string::npos) end = raw.size();
      arguments.push_back(raw.substr(start, end - start));
      start = end + 1;
    }
    return posix_command_line::join(arguments);
  }();
  return line.data();
}
