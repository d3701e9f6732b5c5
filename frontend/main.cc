// plendrow: applies an XSL stylesheet to an XML document by running the
// worker zemblat, then prints the worker's report lines.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "channel_hand_off.h"
#include "console_output.h"
#include "print_usage.h"
#include "relay_report.h"
#include "report_pipe.h"
#include "run_worker.h"
#include "stylesheet_parameter.h"
#include "worker_location.h"

void print_usage() {
  std::fputs("plendrow xml xsl html [name=value ...]\n", stdout);
  std::fflush(stdout);
  std::exit(0);
}

namespace {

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
    print_error(repeated_parameter_message(*repeated, *repeated));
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
  WorkerRun run;
  if (worker_path) {
    run = run_worker(*worker_path, arguments, report, [&](std::FILE* in) {
      std::size_t lines = 0;
      relayed = relay_report(in, &lines);
    });
  }
  if (run.start == WorkerRun::Start::arguments_too_long) {
    print_error("can't execute zemblat: the arguments are longer than the system allows");
    return 1;
  }
  if (run.start != WorkerRun::Start::started) {
    print_error("can't execute zemblat");
    return 1;
  }
  if (relayed != RelayResult::relayed) return 1;
  // A refusal the worker has already explained on the standard error that
  // it shares with the front end.
  if (run.exit_code == protocol::refused_run_status) return 1;
  // Only a clean end of the worker means its report is the whole outcome.
  if (run.exit_code != 0) {
    print_error("zemblat ended abnormally (exit code " + std::to_string(run.exit_code) + ")");
    return 1;
  }
  return 0;
}
