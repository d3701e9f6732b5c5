// The process's current directory.
#pragma once

#include <string>

namespace platform {

/// Reads the current directory into `*directory`; false when it cannot be read.
bool current_directory(std::string* directory);

}  // namespace platform
