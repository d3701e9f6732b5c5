// The worker's run, the same on every platform.
#pragma once

#include <string>
#include <vector>

/// Opens the report channel (report_channel.h), takes the source, stylesheet
/// and output paths from `arguments` (elements 1 to 3; element 0 is the
/// program's name) and the stylesheet parameters from those of the form
/// name=value after them (any other is ignored), transforms, and writes the one report
/// line of a failure. Returns 0 when the run ended with either the output
/// file or the report line written, 1 when not even the report channel
/// could be had or written, so that its missing line is not taken for
/// success, and protocol::refused_run_status for a run it refused before it
/// touched anything, having said why on standard error.
int worker_main(const std::vector<std::string>& arguments);
