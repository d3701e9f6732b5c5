#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/owned_handle.h"
#include "open_beneath.h"

namespace platform {

namespace {

int open_component(int directory, const std::string& name, int flags) {
  int fd;
  do {
    fd = openat(directory, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1 && (errno == ELOOP || errno == ENOTDIR || errno == EMLINK)) {
    // Systems differ in the error that O_NOFOLLOW gives for a link.
    int saved = errno;
    struct stat status;
    errno = fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)
                ? ELOOP
                : saved;
  }
  return fd;
}

}  // namespace

int open_beneath_stepwise(int directory, const std::string& path, int flags) {
  if (path.empty() || path[0] == '/') {
    errno = path.empty() ? ENOENT : EXDEV;
    return -1;
  }
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(start, slash - start);
    if (!name.empty() && name != ".") names.push_back(name);
    start = slash + 1;
  }
  // The directories walked through below `directory`, each opened from the
  // one before; ".." goes back to the one before.
  std::vector<OwnedHandle> walked;
  auto current = [&] { return walked.empty() ? directory : walked.back().get(); };
  for (std::size_t i = 0; i < names.size(); ++i) {
    bool last = i + 1 == names.size();
    if (names[i] == "..") {
      if (walked.empty()) {
        errno = EXDEV;
        return -1;
      }
      walked.pop_back();
      if (!last) continue;
      return open_component(current(), ".", flags);
    }
    OwnedHandle next(open_component(current(), names[i], last ? flags : O_RDONLY | O_DIRECTORY));
    if (!next.valid() || last) return next.release();
    walked.push_back(std::move(next));
  }
  // Only "." steps: the directory itself.
  return open_component(directory, ".", flags);
}

}  // namespace platform
