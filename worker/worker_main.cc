#include "worker_main.h"

#include <optional>

#include "output_directories.h"
#include "report_channel.h"
#include "run_arguments.h"
#include "search_path_support.h"
#include "stylesheet_parameter.h"
#include "transform_files.h"

namespace {

std::optional<ReportLine> run(const std::vector<std::string>& arguments, const ReportChannel& channel) {
  if (arguments.size() < 4)
    return ReportLine{"zemblat", 0, "three paths are expected: the source, the stylesheet and the output file"};
  RunArguments options;
  if (std::optional<std::string> problem = read_run_arguments({arguments.begin() + 4, arguments.end()}, &options))
    return ReportLine{"zemblat", 0, *problem};
  std::optional<std::string> refusal = search_path_refusal();
  if (!options.path_values.empty() && refusal) return ReportLine{"zemblat", 0, *refusal};
  if (auto failure = output_directories().make(arguments[3])) return failure;
  // Kept until the process ends (see RunDocuments), reachable all the same.
  static RunDocuments* documents = new RunDocuments;
  auto failure = transform_files(*documents, channel, arguments[1], arguments[2], arguments[3],
                                 parameters_of(options.settings), options.search_path);
  if (failure) output_directories().remove();
  return failure;
}

}  // namespace

int worker_main(const std::vector<std::string>& arguments) {
  // First of all: a worker started on its own has its report file from its
  // start on, and one whose front end has ended already does nothing.
  ReportChannel channel;
  if (!channel.open()) return 1;
  std::optional<ReportLine> failure = run(arguments, channel);
  if (failure) channel.write(*failure);
  return channel.close() ? 0 : 1;
}
