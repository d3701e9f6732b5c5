#include "protocol/report_line.h"

#include "protocol/report_file.h"

namespace protocol {

namespace {

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

std::string on_one_line(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  bool in_line_end = false;
  for (char c : text) {
    if (is_line_end(c)) {
      in_line_end = true;
      continue;
    }
    if (in_line_end && !line.empty()) line += ' ';
    in_line_end = false;
    line += c;
  }
  return line;
}

// A path is given as it was received, but for the line ends it may hold,
// which would split the line.
std::string path_on_one_line(const std::string& path) {
  std::string text;
  text.reserve(path.size());
  for (char c : path) {
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

std::string format_report_line(const ReportLine& report) {
  return path_on_one_line(report.path) + "(" + std::to_string(report.line) + "):" + on_one_line(report.reason) +
         report_line_end;
}

}  // namespace protocol
