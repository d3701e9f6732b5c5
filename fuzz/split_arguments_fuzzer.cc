// The worker's splitter on any text: element 0 empty, at most ten tokens,
// and text without quotes split on blanks and tabs alone.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "split_arguments.h"

namespace {

std::vector<ole_string> split_on_blanks(const ole_string& text, std::size_t max_args) {
  std::vector<ole_string> tokens(1);
  std::size_t i = 0;
  while (tokens.size() <= max_args) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size()) break;
    std::size_t end = text.find_first_of(ascii_text(" \t"), i);
    if (end == ole_string::npos) end = text.size();
    tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ole_string text(reinterpret_cast<const OLECHAR*>(data), size);
  std::vector<ole_string> tokens = split_arguments(text);
  if (tokens.empty() || tokens.size() > 11 || !tokens[0].empty()) std::abort();
  if (text.find('"') == ole_string::npos && tokens != split_on_blanks(text, 10)) std::abort();
  return 0;
}
