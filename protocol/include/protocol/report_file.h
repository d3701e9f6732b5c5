// The report: what zemblat tells plendrow about its run.
//
// zemblat writes at most one report line into its report channel and closes
// it. Started by plendrow, it has the channel plendrow gave it (see
// channel_hand_off.h), and plendrow prints what arrives there. Started on
// its own, it creates the report file in its current directory before
// anything else and leaves its report line there.
//
// A report line has the form that format_report_line (report_line.h) gives
// it. The report is in the system code page (UTF-8 on POSIX and, through
// the programs' manifest, on Windows).
#pragma once

namespace protocol {

/// The report file of a worker started on its own; always relative: the
/// file lies in the current directory.
constexpr char report_file_name[] = "plendrow.tmp";

/// Ends every line that zemblat writes, in the report and the output file.
constexpr char report_line_end[] = "\r\n";

}  // namespace protocol
