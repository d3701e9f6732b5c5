// The report channel of a front-end run: how the front end gives the worker
// a channel that belongs to this run alone, and tells it which.
//
// The front end makes a pipe, lets the worker inherit the pipe's writing end
// and nothing else of it, and names that end in the worker's environment:
// the variable report_channel_variable holds the descriptor's or handle's
// number in decimal. No path and no parameter can be taken for it, since the
// worker's arguments are paths and parameters alone. The worker writes its
// report line (report_line.h) into the pipe; the front end reads the pipe
// to its end, which comes when the worker ends.
//
// A worker that refuses the run before it touches anything, for how it was
// called (two parameters that turn out to name one once the stylesheet's
// prefixes resolve them), writes no report line: it says why on standard
// error, as the front end says it of a parameter set twice, and ends with
// refused_run_status. The front end then ends with 1 and prints nothing more.
//
// A worker whose environment lacks the variable was started on its own: it
// leaves its report in the report file of its current directory instead
// (report_file.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace protocol {

/// Names the worker's end of the report channel.
constexpr char report_channel_variable[] = "PLENDROW_REPORT_CHANNEL";

/// The worker's exit status for a run it refused.
constexpr int refused_run_status = 2;

/// The variable's value for the descriptor or handle `number`.
std::string format_channel_number(std::uint64_t number);

/// The number that `text` names: decimal digits alone, without a sign, a
/// blank or a leading zero, that fit in 63 bits. Nothing for anything else.
std::optional<std::uint64_t> parse_channel_number(const char* text);

}  // namespace protocol
