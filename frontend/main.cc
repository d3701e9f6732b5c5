// plendrow: applies an XSL stylesheet to an XML document by running the
// worker zemblat, then prints the worker's report lines.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "console_output.h"
#include "print_usage.h"
#include "relay_report.h"
#include "report_pipe.h"
#include "run_worker.h"
#include "worker_location.h"

void print_usage() {
  std::fputs("plendrow xml xsl html\n", stdout);
  std::fflush(stdout);
  std::exit(0);
}

int main(int argc, char** argv) {
  if (argc < 4) print_usage();

  // The run's report comes through a channel of its own, so runs that share
  // a current directory share nothing there.
  protocol::ReportPipe report;
  platform::SystemError error;
  if (!report.open(&error)) {
    print_error("can't make the report channel: " + platform::describe(error));
    return 1;
  }
  std::optional<std::string> worker_path = locate_worker(argv[0]);
  RelayResult relayed = RelayResult::relayed;
  std::optional<unsigned long> exit_code;
  if (worker_path) {
    exit_code = run_worker(*worker_path, {"zemblat", argv[1], argv[2], argv[3]}, report, [&](std::FILE* in) {
      std::size_t lines = 0;
      relayed = relay_report(in, &lines);
    });
  }
  if (!exit_code) {
    print_error("can't execute zemblat");
    return 1;
  }
  if (relayed != RelayResult::relayed) return 1;
  // Only a clean end of the worker means its report is the whole outcome.
  if (*exit_code != 0) {
    print_error("zemblat ended abnormally (exit code " + std::to_string(*exit_code) + ")");
    return 1;
  }
  return 0;
}
