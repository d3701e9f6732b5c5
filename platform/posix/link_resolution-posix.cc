#include "link_resolution.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "lookup_directory.h"

namespace platform {

namespace {

// The directory part of `path`, opened from `base`: where its last part
// lies.
bool enter_directory_of(int base, const std::string& path, FinalEntry* entry) {
  std::string directory, name;
  split_path(path, &directory, &name);
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;
    return false;
  }
  int fd = open_lookup_directory(base, directory.c_str());
  if (fd == -1) return false;
  entry->directory.reset(fd);
  entry->name = name;
  return true;
}

}  // namespace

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

bool locate_final_entry(int base, const std::string& path, FinalEntry* entry) {
  if (!enter_directory_of(base, path, entry)) return false;
  for (int links = 0; links < 40; ++links) {
    struct stat status;
    if (fstatat(entry->directory.get(), entry->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(status.st_mode)) {
      return true;
    }
    char target[PATH_MAX];
    ssize_t length = readlinkat(entry->directory.get(), entry->name.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return true;
    std::string next(target, static_cast<std::size_t>(length));
    // An absolute target starts again from the root; a relative one from
    // the directory that holds the link.
    FinalEntry from_link;
    if (!enter_directory_of(next[0] == '/' ? AT_FDCWD : entry->directory.get(), next, &from_link)) return false;
    *entry = std::move(from_link);
  }
  errno = ELOOP;
  return false;
}

}  // namespace platform
