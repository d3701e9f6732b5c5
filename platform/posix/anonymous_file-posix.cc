// A POSIX system without nameless files: the new file gets a name of its own
// from the start; nor can room be reserved without changing a file.
#include "anonymous_file.h"

#include <cerrno>

namespace platform {

int open_anonymous_file(int) {
  errno = ENOTSUP;
  return -1;
}

bool name_anonymous_file(int, int, const std::string&) {
  errno = ENOTSUP;
  return false;
}

bool reserve_room(int, long long) { return true; }

}  // namespace platform
