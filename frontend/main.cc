// plendrow: applies an XSL stylesheet to an XML document by running the
// worker zemblat, then prints the worker's report lines.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/console_output.h"
#include "frontend/relay_report.h"
#include "frontend/run_worker.h"
#include "frontend/worker_location.h"
#include "protocol/channel_hand_off.h"
#include "protocol/report_pipe.h"
#include "protocol/run_arguments.h"
#include "protocol/search_path_support.h"
#include "protocol/stylesheet_parameter.h"

using frontend::locate_worker;
using frontend::print_error;
using frontend::relay_report;
using frontend::RelayResult;
using frontend::run_worker;
using frontend::WorkerRun;

namespace {

// Prints the usage line on standard output and ends the process with status 0.
[[noreturn]] void print_usage() {
  std::fputs("plendrow xml xsl html [name=value ...]\n", stdout);
  std::fflush(stdout);
  std::exit(0);
}

// The worker gets the three paths, each search path as --path=DIRS and
// every parameter argument as given. An unknown option, a search path where
// the worker can have none, and a parameter set twice (which has no one
// value, as in xsltproc) stop the run here, before anything is touched.
bool worker_arguments(int argc, char** argv, std::vector<std::string>* arguments) {
  *arguments = {"zemblat", argv[1], argv[2], argv[3]};
  protocol::RunArguments run;
  if (std::optional<std::string> problem = protocol::read_run_arguments({argv + 4, argv + argc}, &run)) {
    print_error(*problem);
    return false;
  }
  std::optional<std::string> refusal = protocol::search_path_refusal();
  if (!run.path_values.empty() && refusal) {
    print_error(*refusal);
    return false;
  }
  std::vector<protocol::StylesheetParameter> parameters = protocol::parameters_of(run.settings);
  if (const protocol::StylesheetParameter* repeated = protocol::repeated_parameter(parameters)) {
    print_error(protocol::repeated_parameter_message(*repeated, *repeated));
    return false;
  }
  for (const std::string& value : run.path_values) arguments->push_back("--path=" + value);
  arguments->insert(arguments->end(), run.settings.begin(), run.settings.end());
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
    run = run_worker(*worker_path, arguments, report, [&](std::FILE* in) { relayed = relay_report(in); });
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
