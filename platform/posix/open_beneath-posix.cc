// A POSIX system without a kernel check of its own: one component at a time.
#include "open_beneath.h"

namespace platform {

int open_beneath(int directory, const std::string& path, int flags) {
  return open_beneath_stepwise(directory, path, flags);
}

bool open_beneath_follows_links() { return false; }

}  // namespace platform
