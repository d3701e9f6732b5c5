// Reading a command line back into the arguments a program started with it
// receives, by the platform's rules.
#pragma once

#include <string>
#include <vector>

namespace test_support {

/// The arguments, the program name first, that `line` gives the program it
/// starts: as CommandLineToArgvW reads it, on Windows by that very function.
std::vector<std::string> split_command_line(const std::string& line);

}  // namespace test_support
