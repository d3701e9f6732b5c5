#include "frontend/relay_report.h"

#include <string>

#include "frontend/console_output.h"

namespace frontend {

namespace {

// Reads one byte of `in` as a text-mode read does: CR LF comes back as LF.
int read_text_byte(std::FILE* in) {
  int c = std::getc(in);
  if (c != '\r') return c;
  int next = std::getc(in);
  if (next == '\n') return '\n';
  if (next != EOF) std::ungetc(next, in);
  return '\r';
}

}  // namespace

std::size_t relay_lines(std::FILE* in, std::FILE* out) {
  std::string line;
  std::size_t lines = 0;
  while (true) {
    line.clear();
    bool ended = false;
    int c;
    while ((c = read_text_byte(in)) != EOF) {
      if (c == '\n') {
        ended = true;
        break;
      }
      line += static_cast<char>(c);
    }
    if (line.empty() && !ended) break;
    write_console_text(out, line.data(), line.size());
    std::fputc('\n', out);
    ++lines;
  }
  return lines;
}

RelayResult relay_report(std::FILE* report) {
  relay_lines(report, stdout);
  if (std::ferror(report)) {
    print_error("can't read the report channel");
    return RelayResult::cannot_read;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    print_error("can't write the report to standard output");
    return RelayResult::cannot_write;
  }
  return RelayResult::relayed;
}

}  // namespace frontend
