// A new file without a name, in a directory, where the system has them.
#pragma once

#include <string>

namespace platform {

/// Opens a new, nameless file for writing in `directory` (relative to the
/// directory descriptor `at`, or AT_FDCWD), which vanishes if the process
/// dies before it is given a name. -1 where the system or the file system
/// cannot make one.
int open_anonymous_file(int at, const std::string& directory);

/// Gives the nameless file `fd` the name `path` (relative to `at`); false,
/// with errno set, when it cannot.
bool name_anonymous_file(int fd, int at, const std::string& path);

}  // namespace platform
