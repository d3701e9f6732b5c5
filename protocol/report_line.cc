#include "report_line.h"

#include "report_file.h"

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

}  // namespace

std::string format_report_line(const ReportLine& report) {
  return report.path + "(" + std::to_string(report.line) + "):" + on_one_line(report.reason) +
         report_line_end;
}
