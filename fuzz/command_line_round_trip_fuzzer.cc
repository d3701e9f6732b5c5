// Any three paths and any number of parameters given to the front end come
// back unchanged from the Windows worker command line it builds, through the
// worker's own splitter.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/command_line_quoting.h"
#include "worker/split_arguments.h"

namespace {

// Arguments reach a program as C strings: they hold no NUL.
std::string argument(FuzzedDataProvider& input) {
  std::string text = input.ConsumeRandomLengthString(256);
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

// One wide unit per byte: the quoting and the splitter look at ASCII alone.
std::wstring units_of(const std::string& bytes) {
  std::wstring units;
  for (char c : bytes) units += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::string> arguments{"zemblat", argument(input), argument(input), argument(input)};
  std::size_t parameters = input.ConsumeIntegralInRange<std::size_t>(0, 24);
  for (std::size_t i = 0; i < parameters; ++i) arguments.push_back(argument(input) + "=" + argument(input));
  std::wstring line = units_of(frontend::join_command_line(arguments));
  std::vector<std::wstring> tokens =
      worker::split_arguments(worker::text_after_program_name(line.c_str()), worker::all_tokens);
  if (tokens.size() != arguments.size() || !tokens[0].empty()) std::abort();
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (tokens[i] != units_of(arguments[i])) std::abort();
  }
  return 0;
}
