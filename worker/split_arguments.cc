#include "split_arguments.h"

#include <windows.h>

namespace {

bool is_separator(OLECHAR c) { return c == OLESTR(' ') || c == OLESTR('\t'); }

}  // namespace

const OLECHAR* text_after_program_name(const OLECHAR* command_line) {
  const OLECHAR quote = OLESTR('"');
  const OLECHAR* c = command_line;
  if (*c == quote) {
    ++c;
    while (*c != 0 && *c != quote) ++c;
    if (*c == quote) ++c;
    return c;
  }
  while (*c != 0 && !is_separator(*c)) ++c;
  return c;
}

std::vector<ole_string> split_arguments(const ole_string& text, int max_args) {
  const OLECHAR quote = OLESTR('"');
  const OLECHAR backslash = OLESTR('\\');
  std::vector<ole_string> tokens(static_cast<std::size_t>(max_args < 0 ? 0 : max_args) + 1);
  std::size_t n = 0;
  bool in_token = false;
  bool in_quotes = false;
  std::size_t i = 0;
  while (i < text.size()) {
    OLECHAR c = text[i];
    if (!in_quotes && is_separator(c)) {
      in_token = false;
      ++i;
      continue;
    }
    if (!in_token) {
      if (n == tokens.size() - 1) break;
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
  tokens.resize(n + 1);
  tokens.shrink_to_fit();
  return tokens;
}

std::vector<ole_string> split_arguments(int max_args) {
  return split_arguments(ole_string(text_after_program_name(GetCommandLineW())), max_args);
}
