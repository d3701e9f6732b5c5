// plendrow: applies an XSL stylesheet to an XML document by running the
// worker zemblat, then prints the worker's error lines.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/directory_lock.h"
#include "print_usage.h"
#include "relay_report.h"
#include "spawn_process.h"
#include "worker_command_line.h"
#include "worker_location.h"

void print_usage() {
  std::fputs("plendrow xml xsl html\n", stdout);
  std::fflush(stdout);
  std::exit(0);
}

namespace {

bool current_directory(std::string* directory) {
  DWORD size = GetCurrentDirectoryA(0, nullptr);
  while (size != 0) {
    std::vector<char> buffer(size);
    DWORD length = GetCurrentDirectoryA(size, buffer.data());
    if (length == 0) break;
    if (length < size) {
      directory->assign(buffer.data(), length);
      return true;
    }
    size = length;  // it grew in between
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) print_usage();

  std::string directory;
  if (!current_directory(&directory)) {
    std::fputs("can't read the current directory\n", stderr);
    return 1;
  }
  // Runs in one directory share its report file: one at a time, from before
  // the worker starts until its report is deleted.
  platform::DirectoryLock lock;
  if (!lock.acquire(directory)) {
    std::fputs("can't lock the current directory\n", stderr);
    return 1;
  }
  std::string worker_path;
  std::string command_line = build_worker_command_line(argv[1], argv[2], argv[3]);
  DWORD exit_code = 0;
  if (!locate_worker(&worker_path) ||
      spawn_process(worker_path.c_str(), command_line.data(), directory.c_str(), 1, &exit_code) != 0) {
    std::fprintf(stderr, "can't execute %s\n", "zemblat");
    return 1;
  }

  std::size_t lines = 0;
  switch (relay_report(&lines)) {
    case RelayResult::cannot_open:
    case RelayResult::cannot_write:
      return 1;
    case RelayResult::relayed:
      break;
  }
  // Without a report line, only a clean end of the worker means success.
  if (lines == 0 && exit_code != 0) {
    std::fprintf(stderr, "zemblat ended abnormally (exit code %lu)\n",
                 static_cast<unsigned long>(exit_code));
    return 1;
  }
  return 0;
}
