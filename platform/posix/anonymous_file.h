// A new file without a name, in a directory, where the system has them.
#pragma once

#include <string>

namespace platform {

/// Opens a new, nameless file for reading and writing in the directory
/// `directory` (a descriptor), which vanishes if the process dies before it
/// is given a name. -1 where the system or the file system cannot make one.
int open_anonymous_file(int directory);

/// Gives the nameless file `fd` the name `name` in the directory
/// `directory`; false, with errno set, when it cannot.
bool name_anonymous_file(int fd, int directory, const std::string& name);

/// Reserves the room for `size` bytes in the file `fd` without changing
/// what it holds, so that writing them cannot run out of space; true where
/// the system cannot reserve room in advance.
bool reserve_room(int fd, long long size);

}  // namespace platform
