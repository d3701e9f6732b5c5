// Conversion between a Windows-style command line and POSIX argument vectors.
#pragma once

#include <string>
#include <vector>

namespace posix_command_line {

/// Splits `line` into arguments by the rules CommandLineToArgvW applies: the
/// program name ends at the first blank or tab, or at its closing quote when
/// it starts with one; the arguments behind it are separated by blanks and
/// tabs, double quotes group, and backslashes escape only a quote.
std::vector<std::string> split(const std::string& line);

/// The command line that `split` reads back as `arguments`.
std::string join(const std::vector<std::string>& arguments);

}  // namespace posix_command_line
