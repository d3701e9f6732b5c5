#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "write_watch.h"

namespace fs = std::filesystem;

namespace test_support {

namespace {

// The access mode of a descriptor, from the octal "flags:" line of its
// /proc fdinfo; -1 when it cannot be read (the descriptor has gone).
int access_mode(const fs::path& fdinfo) {
  std::ifstream in(fdinfo);
  std::string field;
  while (in >> field) {
    if (field != "flags:") continue;
    std::string octal;
    in >> octal;
    return static_cast<int>(std::stol(octal, nullptr, 8)) & O_ACCMODE;
  }
  return -1;
}

// The regular files that `pid`'s parent holds open: what the process has
// inherited, its standard streams and whatever the test's runner left open.
std::vector<std::pair<dev_t, ino_t>> files_of_parent(const fs::path& process) {
  std::ifstream stat_file(process / "stat");
  std::string pid, command, state, parent;
  std::vector<std::pair<dev_t, ino_t>> files;
  if (!(stat_file >> pid >> command >> state >> parent)) return files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + parent + "/fd", error)) {
    struct stat status;
    if (stat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
      files.emplace_back(status.st_dev, status.st_ino);
  }
  return files;
}

bool same_file(int a, int b) {
  struct stat sa, sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

pid_t wait_for_process(const std::string& name, const fs::path& directory) {
  fs::path wanted = fs::canonical(directory);
  for (int attempt = 0; attempt < 100000; ++attempt) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::error_code ignored;
      if (fs::read_symlink(entry.path() / "cwd", ignored) != wanted || ignored) continue;
      std::ifstream comm(entry.path() / "comm");
      std::string command;
      std::getline(comm, command);
      if (command == name) return static_cast<pid_t>(std::stol(entry.path().filename().string()));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return -1;
}

WriteWatch::~WriteWatch() {
  for (int fd : held_) close(fd);
}

bool WriteWatch::look() {
  fs::path process = "/proc/" + std::to_string(pid_);
  if (!parent_looked_at_) {
    inherited_ = files_of_parent(process);
    parent_looked_at_ = true;
  }
  std::error_code error;
  // Unreadable for an instant while the process runs exec (a sanitized
  // program runs itself again at its start); it has ended only once it is
  // gone or a zombie.
  fs::directory_iterator descriptors(process / "fd", error);
  for (const auto& entry : error ? fs::directory_iterator() : descriptors) {
    int mode = access_mode(process / "fdinfo" / entry.path().filename());
    if (mode != O_WRONLY && mode != O_RDWR) continue;
    // Opened through the link, as the process's own file whatever its name.
    int fd = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd == -1) continue;
    struct stat status;
    bool known = std::any_of(held_.begin(), held_.end(), [&](int held) { return same_file(held, fd); });
    if (known || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        std::find(inherited_.begin(), inherited_.end(), std::make_pair(status.st_dev, status.st_ino)) !=
            inherited_.end()) {
      close(fd);
      continue;
    }
    held_.push_back(fd);
  }
  std::ifstream stat_file(process / "stat");
  std::string pid, command, state;
  return stat_file >> pid >> command >> state && state != "Z";
}

std::vector<int> WriteWatch::grown(off_t least) {
  for (int fd : held_) {
    if (size_of(fd) >= least && std::find(reached_.begin(), reached_.end(), fd) == reached_.end())
      reached_.push_back(fd);
  }
  return reached_;
}

off_t WriteWatch::size_of(int file) {
  struct stat status;
  return fstat(file, &status) == 0 ? status.st_size : -1;
}

}  // namespace test_support
