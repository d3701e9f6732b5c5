// plendrow: applies an XSL stylesheet to an XML document by running the
// worker zemblat, then prints the worker's error lines.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/current_directory.h"
#include "platform/directory_lock.h"
#include "print_usage.h"
#include "relay_report.h"
#include "spawn_process.h"
#include "worker_location.h"

void print_usage() {
  std::fputs("plendrow xml xsl html\n", stdout);
  std::fflush(stdout);
  std::exit(0);
}

int main(int argc, char** argv) {
  if (argc < 4) print_usage();

  std::string directory;
  if (!platform::current_directory(&directory)) {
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
  unsigned long exit_code = 0;
  if (!locate_worker(argv[0], &worker_path) ||
      spawn_process(worker_path, {"zemblat", argv[1], argv[2], argv[3]}, directory, 1, &exit_code) != 0) {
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
    std::fprintf(stderr, "zemblat ended abnormally (exit code %lu)\n", exit_code);
    return 1;
  }
  return 0;
}
