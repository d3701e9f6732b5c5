// A second local user who may write in the output's directory, swapping a
// name there for a link while a run writes its files:
//
//   name_swapper link NAME TARGET START STOP...
//     NAME becomes a link to TARGET and then a regular file again, each by
//     one rename, so that the name never goes missing;
//   name_swapper exchange NAME OTHER START STOP...
//     NAME (a directory) and OTHER (a link) trade places, in one
//     renameat2(RENAME_EXCHANGE) each way.
//
// It makes START.waiting when it is ready, starts once START exists, and ends with the names as they began once
// one of the STOP files exists, after 100000 swaps or after 10 seconds. It
// prints how many times the link stood at NAME.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

// The name holds a file for a moment between two links, and each link
// stands only from one rename to the next: a run then meets one mostly
// between two of its own steps on the name, rarely at one.
void pause_briefly() {
  for (volatile int i = 0; i < 2000; i = i + 1) {
  }
}

// NAME.link and NAME.file, made before they are swapped in.
bool prepare(const std::string& name, const std::string& target) {
  std::string link = name + ".link", file = name + ".file";
  unlink(link.c_str());
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
  if (fd == -1) return false;
  bool written = write(fd, "swapped in\n", 11) == 11;
  return close(fd) == 0 && written && symlink(target.c_str(), link.c_str()) == 0;
}

bool swap_in(const std::string& name, const std::string& suffix) {
  return rename((name + suffix).c_str(), name.c_str()) == 0;
}

bool exchange(const std::string& name, const std::string& other) {
  return renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: name_swapper link|exchange NAME TARGET|OTHER START STOP...\n");
    return 2;
  }
  std::string mode = argv[1], name = argv[2], other = argv[3], start = argv[4];
  std::vector<std::string> stops(argv + 5, argv + argc);
  auto stopped = [&] {
    for (const auto& stop : stops)
      if (exists(stop)) return true;
    return false;
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int ready = open((start + ".waiting").c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW, 0666);
  if (ready == -1 || close(ready) != 0) {
    std::perror(start.c_str());
    return 1;
  }
  while (!exists(start) && !stopped() && std::chrono::steady_clock::now() < deadline) {
  }
  long swaps = 0;
  while (swaps < 100000 && !stopped() && std::chrono::steady_clock::now() < deadline) {
    if (mode == "link" && !prepare(name, other)) {
      std::perror(name.c_str());
      return 1;
    }
    bool there = mode == "link" ? swap_in(name, ".link") : exchange(name, other);
    if (!there) {
      std::perror(name.c_str());
      return 1;
    }
    ++swaps;
    bool back = mode == "link" ? swap_in(name, ".file") : exchange(name, other);
    if (!back) {
      std::perror(name.c_str());
      return 1;
    }
    pause_briefly();
  }
  std::printf("%ld\n", swaps);
  return 0;
}
