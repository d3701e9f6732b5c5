// Any bytes in a report come out as its lines: CR LF read as a line feed,
// each line whole however long, and nothing else changed or lost.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/relay_report.h"

namespace {

std::string expected_output(const std::string& report) {
  std::string text;
  for (std::size_t i = 0; i < report.size(); ++i) {
    if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n') continue;
    text += report[i];
  }
  // Every line ends in a line feed, the last one too.
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string report(reinterpret_cast<const char*>(data), size);
  std::FILE* in = fmemopen(report.data(), report.size() ? report.size() : 1, "rb");
  if (report.empty()) std::fgetc(in);  // fmemopen cannot open an empty buffer
  char* printed = nullptr;
  std::size_t printed_size = 0;
  std::FILE* out = open_memstream(&printed, &printed_size);
  frontend::relay_lines(in, out);
  std::fclose(in);
  std::fclose(out);
  bool same = std::string(printed, printed_size) == expected_output(report);
  std::free(printed);
  if (!same) std::abort();
  return 0;
}
