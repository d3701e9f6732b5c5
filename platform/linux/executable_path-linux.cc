// On Linux the kernel names the running program's file in /proc/self/exe,
// with links resolved, however the program was started.
#include "platform/executable_path.h"

#include <unistd.h>

#include <vector>

namespace platform {

bool executable_path(const char*, std::string* path) {
  std::vector<char> buffer(256);
  ssize_t length;
  while ((length = readlink("/proc/self/exe", buffer.data(), buffer.size())) ==
         static_cast<ssize_t>(buffer.size())) {
    buffer.resize(buffer.size() * 2);
  }
  if (length < 0) return false;
  path->assign(buffer.data(), static_cast<std::size_t>(length));
  return true;
}

}  // namespace platform
