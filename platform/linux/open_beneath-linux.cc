// Linux resolves the whole path itself and refuses every step that leaves
// the directory (openat2 with RESOLVE_BENEATH): links that stay beneath it
// are followed, and a rename racing the lookup cannot lead it out.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "open_beneath.h"

namespace platform {

int open_beneath(int directory, const std::string& path, int flags) {
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    long fd = syscall(SYS_openat2, directory, path.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    // EAGAIN: a rename elsewhere raced the lookup, which may simply be tried again.
    if (errno == EINTR || errno == EAGAIN) continue;
    // A kernel before 5.6, or a sandbox that hides the call.
    if (errno == ENOSYS) return open_beneath_stepwise(directory, path, flags);
    return -1;
  }
  return -1;
}

bool open_beneath_follows_links() {
  // Asked once: a kernel without openat2 has none from then on.
  static const bool follows = [] {
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH;
    long fd = syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how);
    if (fd >= 0) close(static_cast<int>(fd));
    return fd >= 0 || errno != ENOSYS;
  }();
  return follows;
}

}  // namespace platform
