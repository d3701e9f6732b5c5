// The transformation on any source and stylesheet bytes: it never crashes or
// leaks, and it ends either with the output file, holding at least its line
// end, or with a report line that names one of the three paths and says why.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "worker/transform_files.h"

using worker::ReportChannel;
using worker::RunDocuments;
using worker::transform_files;

namespace {

// Files go in a directory of their own, which is also the current directory,
// so that relative references in the fuzzed documents reach nothing else.
void enter_scratch_directory() {
  static char name[] = "/tmp/transform-fuzz-XXXXXX";
  if (mkdtemp(name) == nullptr || chdir(name) != 0) std::abort();
  std::atexit([] { std::filesystem::remove_all(name); });
}

void write_file(const char* path, const std::string& content) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) std::abort();
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool entered = (enter_scratch_directory(), true);
  static_cast<void>(entered);
  FuzzedDataProvider input(data, size);
  write_file("source.xml", input.ConsumeRandomLengthString(size));
  write_file("style.xsl", input.ConsumeRemainingBytesAsString());
  std::remove("out.txt");
  // Each input's documents are freed with it; no report channel is open.
  RunDocuments documents;
  ReportChannel channel;
  std::optional<protocol::ReportLine> failure =
      transform_files(documents, channel, "source.xml", "style.xsl", "out.txt", {}, {});
  if (!failure) {
    // At least the line end, in whatever encoding the output has.
    if (read_file("out.txt").size() < 2) std::abort();
    return 0;
  }
  if (failure->path != "source.xml" && failure->path != "style.xsl" && failure->path != "out.txt")
    std::abort();
  if (failure->reason.empty()) std::abort();
  if (std::filesystem::exists("out.txt")) std::abort();
  return 0;
}
