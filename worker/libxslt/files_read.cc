/*
 * Identifies files by device and inode rather than by name, so one read through a link or another
 * path is still recognised. The list is shared by the whole process and lasts until
 * forget_files_read empties it between runs.
 */
#include "libxslt/files_read.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace worker::engine {

namespace {

// A run reads a handful of files; a DocBook one reads a few hundred.
std::vector<platform::FileIdentity>& files_read() {
  static auto* files = new std::vector<platform::FileIdentity>;
  return *files;
}

}  // namespace

bool remember_file_read(int fd, platform::SystemError* error) {
  struct stat status;
  if (fstat(fd, &status) != 0) {
    *error = platform::last_system_error();
    return false;
  }
  platform::FileIdentity identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  // A file read twice keeps one entry, since was_read walks the list.
  if (!was_read(identity)) files_read().push_back(identity);
  return true;
}

bool was_read(const platform::FileIdentity& identity) {
  const auto& files = files_read();
  return std::find(files.begin(), files.end(), identity) != files.end();
}

void forget_files_read() { files_read().clear(); }

}  // namespace worker::engine
