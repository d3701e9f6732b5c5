#include "worker/split_arguments.h"

#include <limits>

namespace worker {

namespace {

bool is_separator(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

const wchar_t* text_after_program_name(const wchar_t* command_line) {
  const wchar_t quote = L'"';
  const wchar_t* c = command_line;
  if (*c == quote) {
    ++c;
    while (*c != 0 && *c != quote) ++c;
    if (*c == quote) ++c;
    return c;
  }
  while (*c != 0 && !is_separator(*c)) ++c;
  return c;
}

std::vector<std::wstring> split_arguments(const std::wstring& text, int max_args) {
  const wchar_t quote = L'"';
  const wchar_t backslash = L'\\';
  const std::size_t limit = max_args == all_tokens ? std::numeric_limits<std::size_t>::max()
                            : max_args < 0          ? 0
                                                    : static_cast<std::size_t>(max_args);
  // Elements are made as tokens are found: a limit reserves nothing.
  std::vector<std::wstring> tokens(1);
  std::size_t n = 0;
  bool in_token = false;
  bool in_quotes = false;
  std::size_t i = 0;
  while (i < text.size()) {
    wchar_t c = text[i];
    if (!in_quotes && is_separator(c)) {
      in_token = false;
      ++i;
      continue;
    }
    if (!in_token) {
      if (n == limit) break;
      tokens.emplace_back();
      ++n;
      in_token = true;
    }
    if (c == backslash) {
      std::size_t run = 0;
      while (i + run < text.size() && text[i + run] == backslash) ++run;
      if (i + run < text.size() && text[i + run] == quote) {
        tokens[n].append(run / 2, backslash);
        if (run % 2 == 1) {
          tokens[n] += quote;
        } else {
          in_quotes = !in_quotes;
        }
        i += run + 1;
      } else {
        tokens[n].append(run, backslash);
        i += run;
      }
    } else if (c == quote) {
      in_quotes = !in_quotes;
      ++i;
    } else {
      tokens[n] += c;
      ++i;
    }
  }
  return tokens;
}

}  // namespace worker
