// Directories on the way to a file: what stands there, making one, and
// removing one again.
#pragma once

#include <string>

#include "platform/system_error.h"

namespace platform {

/// Whether `c` separates the components of a path.
bool is_path_separator(char c);

/// What stands at `path`, links followed.
enum class PathState { directory, missing, other };
PathState path_state(const std::string& path);

/// Makes the directory at `path` with the permissions a new directory gets
/// by default (on POSIX 0777 less the umask; on Windows those its parent
/// hands on). A directory that stands there already is no failure:
/// `*existed` says so.
bool make_directory(const std::string& path, bool* existed, SystemError* error);

/// Removes the directory at `path` if it is empty; one that holds anything
/// stays.
bool remove_empty_directory(const std::string& path);

}  // namespace platform
