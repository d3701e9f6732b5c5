// A Windows command line built from separate arguments.
#pragma once

#include <string>
#include <vector>

namespace frontend {

/// Appends `argument` to `line` in the form that CommandLineToArgvW and the
/// worker's split_arguments read back unchanged. An argument that is empty
/// or holds a blank, a tab or a double quote is put in double quotes, a quote
/// inside it escaped with a backslash and backslashes doubled only where they
/// come before a quote; any other argument is appended as it is.
void append_quoted_argument(std::string& line, const std::string& argument);

/// The arguments joined by single blanks, each quoted as needed; plain
/// arguments give exactly "zemblat a b c".
std::string join_command_line(const std::vector<std::string>& arguments);

}  // namespace frontend
