// Splitting the worker's command line into its paths, as Windows hands it
// over: one text, which the worker reads itself.
#pragma once

#include <string>
#include <vector>

namespace worker {

/// The command-line text behind the program name: a name that starts with a
/// double quote ends at the next one, any other at the first blank or tab.
const wchar_t* text_after_program_name(const wchar_t* command_line);

/// Splits `text` into at most `max_args` tokens, returned at indexes 1 to n;
/// element 0 is always empty. Blanks and tabs separate tokens, and no token
/// is empty unless it was written as "". A double-quoted run keeps blanks and
/// tabs; a quote preceded by 2k backslashes gives k backslashes and opens or
/// closes such a run, one preceded by 2k+1 gives k backslashes and a quote,
/// and backslashes before anything else stay as they are. The scan stops at
/// the first character of a token past `max_args`; with all_tokens it takes
/// every token.
std::vector<std::wstring> split_arguments(const std::wstring& text, int max_args = 10);

/// split_arguments's limit that takes every token of the text.
constexpr int all_tokens = -1;

}  // namespace worker
