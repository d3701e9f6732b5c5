// Quoting of one argument for a Windows-style command line.
#pragma once

#include <string>

namespace platform {

/// Appends `argument` to `line` in the form that CommandLineToArgvW reads back
/// unchanged. An argument that is empty or holds a blank, a tab or a double
/// quote is put in double quotes, a quote inside it escaped with a backslash
/// and backslashes doubled only where they come before a quote; any other
/// argument is appended as it is.
void append_quoted_argument(std::string& line, const std::string& argument);

}  // namespace platform
