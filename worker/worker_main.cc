#include "worker/worker_main.h"

#include <cstdio>
#include <optional>

#include "protocol/channel_hand_off.h"
#include "protocol/run_arguments.h"
#include "protocol/search_path_support.h"
#include "worker/output_directories.h"
#include "worker/refused_run.h"
#include "worker/report_channel.h"
#include "worker/transform_files.h"

namespace worker {

using protocol::ReportLine;

namespace {

std::optional<ReportLine> run(const std::vector<platform::NativeText>& arguments, const ReportChannel& channel) {
  if (arguments.size() < 4)
    return ReportLine{"zemblat", 0, "three paths are expected: the source, the stylesheet and the output file"};
  // The options are read from the arguments' text; the settings go on in
  // the text the system passed them in.
  std::vector<std::string> texts;
  for (auto argument = arguments.begin() + 4; argument != arguments.end(); ++argument)
    texts.push_back(platform::text_of(*argument));
  protocol::RunArguments options;
  if (std::optional<std::string> problem = protocol::read_run_arguments(texts, &options))
    return ReportLine{"zemblat", 0, *problem};
  std::optional<std::string> refusal = protocol::search_path_refusal();
  if (!options.path_values.empty() && refusal) return ReportLine{"zemblat", 0, *refusal};
  std::vector<platform::NativeText> settings;
  for (std::size_t at : options.setting_positions) settings.push_back(arguments[4 + at]);
  const std::string output_path = platform::text_of(arguments[3]);
  if (auto failure = output_directories().make(output_path)) return failure;
  // Kept until the process ends (see RunDocuments), reachable all the same.
  static RunDocuments* documents = new RunDocuments;
  auto failure =
      transform_files(*documents, channel, arguments[1], arguments[2], arguments[3], settings, options.search_path);
  if (failure) output_directories().remove();
  return failure;
}

}  // namespace

int worker_main(const std::vector<platform::NativeText>& arguments) {
  // First of all: a worker started on its own has its report file from its
  // start on, and one whose front end has ended already does nothing.
  ReportChannel channel;
  if (!channel.open()) return 1;
  std::optional<ReportLine> failure;
  try {
    failure = run(arguments, channel);
  } catch (const RefusedRun& refused) {
    output_directories().remove();
    std::fprintf(stderr, "%s\n", refused.message.c_str());
    channel.close();
    return protocol::refused_run_status;
  }
  if (failure) channel.write(*failure);
  return channel.close() ? 0 : 1;
}

}  // namespace worker
