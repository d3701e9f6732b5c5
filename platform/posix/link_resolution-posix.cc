#include "link_resolution.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

void split_path(const std::string& path, std::string* directory, std::string* name) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    *directory = ".";
    *name = path;
    return;
  }
  *directory = slash == 0 ? "/" : path.substr(0, slash);
  *name = path.substr(slash + 1);
}

bool resolve_final_links(const std::string& path, std::string* resolved) {
  std::string current = path;
  for (int links = 0; links < 40; ++links) {
    struct stat status;
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      *resolved = current;
      return true;
    }
    std::vector<char> target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
      *resolved = current;
      return true;
    }
    std::string next(target.data(), static_cast<std::size_t>(length));
    if (!next.empty() && next[0] != '/') {
      std::string directory, name;
      split_path(current, &directory, &name);
      next = directory + "/" + next;
    }
    current = next;
  }
  errno = ELOOP;
  return false;
}

}  // namespace platform
