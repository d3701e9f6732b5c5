// A report line: what the worker says about a run that failed.
#pragma once

#include <string>

namespace protocol {

/// The document concerned, the line in it and what went wrong: a failure as
/// a value, which the worker writes once, as the report line.
struct ReportLine {
  std::string path;    ///< exactly as the worker received it
  long line = 0;       ///< 0 when no line is known
  std::string reason;  ///< any text; its line ends do not survive
};

/// The report line's bytes: the path, "(", the line in decimal, "):", the
/// reason and CR LF, always exactly one line. A line feed or carriage return
/// in the path is written as the two characters `\n` or `\r`; every other
/// byte of it as it is. The reason is put on one line: line ends at its end
/// are dropped and every other run of them becomes one blank.
std::string format_report_line(const ReportLine& report);

}  // namespace protocol
