// The worker's run, the same on every platform.
#pragma once

#include <vector>

#include "platform/native_text.h"

namespace worker {

/// Opens the report channel (report_channel.h), takes the source, stylesheet
/// and output paths from `arguments` (elements 1 to 3; element 0 is the
/// program's name) and the stylesheet parameters and search path from those
/// after them (protocol/run_arguments.h), transforms, and writes the one report
/// line of a failure. Returns 0 when the run ended with either the output
/// file or the report line written, 1 when not even the report channel
/// could be had or written, so that its missing line is not taken for
/// success, and protocol::refused_run_status for a run it refused before it
/// touched anything, having said why on standard error. The arguments are as
/// the system passed them, and go on so to the transformation
/// (transform_files.h).
int worker_main(const std::vector<platform::NativeText>& arguments);

}  // namespace worker
