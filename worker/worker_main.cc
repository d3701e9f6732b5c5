#include "worker_main.h"

#include <cstdio>
#include <optional>

#include "channel_hand_off.h"

#include "refused_run.h"
#include "report_channel.h"
#include "stylesheet_parameter.h"
#include "transform_files.h"

int worker_main(const std::vector<std::string>& arguments) {
  // First of all: a worker started on its own has its report file from its
  // start on, and one whose front end has ended already does nothing.
  if (!open_report_channel()) return 1;
  std::optional<ReportLine> failure;
  if (arguments.size() < 4) {
    failure = ReportLine{"zemblat", 0,
                         "three paths are expected: the source, the stylesheet and the output file"};
  } else {
    std::vector<std::string> settings(arguments.begin() + 4, arguments.end());
    try {
      failure = transform_files(arguments[1], arguments[2], arguments[3], parameters_of(settings));
    } catch (const RefusedRun& refused) {
      std::fprintf(stderr, "%s\n", refused.message.c_str());
      close_report_channel();
      return protocol::refused_run_status;
    }
  }
  if (failure) write_report_line(*failure);
  return close_report_channel() ? 0 : 1;
}
