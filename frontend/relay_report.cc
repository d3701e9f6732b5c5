#include "relay_report.h"

#include <memory>
#include <string>

#include "console_output.h"
#include "platform/files.h"
#include "report_file.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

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
    write_report_text(out, line.data(), line.size());
    std::fputc('\n', out);
    ++lines;
  }
  return lines;
}

RelayResult relay_report(std::size_t* lines) {
  *lines = 0;
  std::unique_ptr<std::FILE, FileCloser> report(platform::open_regular_file(report_file_name));
  if (!report) {
    std::fprintf(stderr, "can't open %s\n", report_file_name);
    return RelayResult::cannot_open;
  }
  *lines = relay_lines(report.get(), stdout);
  report.reset();
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "can't write the report of %s to standard output\n", report_file_name);
    return RelayResult::cannot_write;
  }
  platform::delete_file(report_file_name);
  return RelayResult::relayed;
}
