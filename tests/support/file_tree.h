// What a directory holds, to compare one with another in a test.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace test_support {

/// Every file beneath `root`, by its path relative to it, and what it holds:
/// a regular file its bytes, a symbolic link "-> " and its target (not
/// followed), a FIFO "fifo". Directories show through their files.
std::map<std::string, std::string> file_tree(const std::filesystem::path& root);

}  // namespace test_support
