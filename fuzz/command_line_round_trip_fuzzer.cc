// Any three paths given to the front end come back unchanged from the
// worker command line it builds: through the POSIX layer's process start,
// and through the worker's own splitter.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"
#include "split_arguments.h"
#include "worker_command_line.h"

namespace {

// Arguments reach a program as C strings: they hold no NUL.
std::string argument(FuzzedDataProvider& input) {
  std::string text = input.ConsumeRandomLengthString(256);
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::string> paths{argument(input), argument(input), argument(input)};
  std::string line = build_worker_command_line(paths[0], paths[1], paths[2]);
  std::vector<std::string> received = posix_command_line::split(line);
  std::vector<std::string> expected{"zemblat"};
  expected.insert(expected.end(), paths.begin(), paths.end());
  if (received != expected) std::abort();

  std::vector<ole_string> tokens = split_arguments(text_after_program_name(line.c_str()));
  if (tokens.size() != 4) std::abort();
  for (std::size_t i = 0; i < 3; ++i) {
    if (tokens[i + 1] != paths[i]) std::abort();
  }
  return 0;
}
