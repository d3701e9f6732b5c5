// plendrow: applies an XSL stylesheet to an XML document by running the
// worker zemblat, then prints the worker's error lines.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/current_directory.h"
#include "platform/directory_lock.h"
#include "platform/files.h"
#include "print_usage.h"
#include "relay_report.h"
#include "report_file.h"
#include "spawn_process.h"
#include "stylesheet_parameter.h"
#include "worker_location.h"

void print_usage() {
  std::fputs("plendrow xml xsl html [name=value ...]\n", stdout);
  std::fflush(stdout);
  std::exit(0);
}

namespace {

// A path that is the report file itself would have the user's document
// destroyed, or the output taken for a report.
bool names_the_report_file(char** paths, const std::string& directory) {
  for (int i = 0; i < 3; ++i) {
    if (platform::names_entry(paths[i], directory, report_file_name)) {
      std::fprintf(stderr, "can't use %s: it is the report file %s of the current directory\n", paths[i],
                   report_file_name);
      return true;
    }
  }
  return false;
}

// A report file found here is not this run's: an interrupted run's, or
// another user's. It goes before the worker starts, so that nothing stale is
// ever printed as this run's report.
bool remove_earlier_report() {
  // delete_file removes only a regular file or a link.
  if (platform::entry_at(report_file_name) == platform::Entry::none) return true;
  if (platform::delete_file(report_file_name)) return true;
  std::fprintf(stderr, "can't remove the %s that is in the current directory\n", report_file_name);
  return false;
}

// The worker gets the three paths and every parameter argument as given. A
// parameter set twice has no one value, as in xsltproc, so the run stops
// here, before anything is touched.
bool worker_arguments(int argc, char** argv, std::vector<std::string>* arguments) {
  *arguments = {"zemblat", argv[1], argv[2], argv[3]};
  std::vector<std::string> settings;
  for (int i = 4; i < argc; ++i) {
    if (parameter_of(argv[i])) settings.push_back(argv[i]);
  }
  std::vector<StylesheetParameter> parameters = parameters_of(settings);
  if (const StylesheetParameter* repeated = repeated_parameter(parameters)) {
    std::fprintf(stderr, "can't use %s=%s: the parameter %s is already set\n", repeated->name.c_str(),
                 repeated->value.c_str(), repeated->name.c_str());
    return false;
  }
  arguments->insert(arguments->end(), settings.begin(), settings.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) print_usage();
  std::vector<std::string> arguments;
  if (!worker_arguments(argc, argv, &arguments)) return 1;

  std::string directory;
  if (!platform::current_directory(&directory)) {
    std::fputs("can't read the current directory\n", stderr);
    return 1;
  }
  if (names_the_report_file(argv + 1, directory)) return 1;
  // Runs in one directory share its report file: one at a time, from before
  // the worker starts until its report is deleted. A directory that cannot
  // be locked still runs, unserialised.
  platform::DirectoryLock lock;
  lock.acquire(directory);
  if (!remove_earlier_report()) return 1;

  std::string worker_path;
  unsigned long exit_code = 0;
  int started = locate_worker(argv[0], &worker_path)
                    ? spawn_process(worker_path, arguments, directory, 1, &exit_code)
                    : -1;
  if (started == spawn_arguments_too_long) {
    std::fprintf(stderr, "can't execute %s: the arguments are longer than the system allows\n", "zemblat");
    return 1;
  }
  if (started != 0) {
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
  // Only a clean end of the worker means its report is the whole outcome.
  if (exit_code != 0) {
    std::fprintf(stderr, "zemblat ended abnormally (exit code %lu)\n", exit_code);
    return 1;
  }
  return 0;
}
