// The worker's splitter on any text: element 0 empty, at most ten tokens by
// default and every one with all_tokens, and text without quotes split on
// blanks and tabs alone.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "worker/split_arguments.h"

using worker::all_tokens;
using worker::split_arguments;

namespace {

std::vector<std::wstring> split_on_blanks(const std::wstring& text, std::size_t max_args) {
  std::vector<std::wstring> tokens(1);
  std::size_t i = 0;
  while (tokens.size() <= max_args) {
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    if (i == text.size()) break;
    std::size_t end = text.find_first_of(L" \t", i);
    if (end == std::wstring::npos) end = text.size();
    tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::wstring text;
  for (std::size_t i = 0; i < size; ++i) text += static_cast<wchar_t>(data[i]);
  std::vector<std::wstring> tokens = split_arguments(text);
  if (tokens.empty() || tokens.size() > 11 || !tokens[0].empty()) std::abort();
  if (text.find(L'"') == std::wstring::npos && tokens != split_on_blanks(text, 10)) std::abort();
  std::vector<std::wstring> all = split_arguments(text, all_tokens);
  if (all.empty() || !all[0].empty() || !std::equal(tokens.begin(), tokens.end(), all.begin())) std::abort();
  if (text.find(L'"') == std::wstring::npos &&
      all != split_on_blanks(text, std::numeric_limits<std::size_t>::max()))
    std::abort();
  return 0;
}
