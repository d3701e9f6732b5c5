// A POSIX system without nameless files: the new file gets a name of its own
// from the start.
#include "anonymous_file.h"

#include <cerrno>

namespace platform {

int open_anonymous_file(int, const std::string&) { return -1; }

bool name_anonymous_file(int, int, const std::string&) {
  errno = ENOTSUP;
  return false;
}

}  // namespace platform
