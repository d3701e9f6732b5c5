// Splitting the worker's command line into its paths.
#pragma once

#include <vector>

#include "ole_string.h"

/// The command-line text behind the program name: a name that starts with a
/// double quote ends at the next one, any other at the first blank or tab.
const OLECHAR* text_after_program_name(const OLECHAR* command_line);

/// Splits `text` into at most `max_args` tokens, returned at indexes 1 to n;
/// element 0 is always empty. Blanks and tabs separate tokens, and no token
/// is empty unless it was written as "". A double-quoted run keeps blanks and
/// tabs; a quote preceded by 2k backslashes gives k backslashes and opens or
/// closes such a run, one preceded by 2k+1 gives k backslashes and a quote,
/// and backslashes before anything else stay as they are. The scan stops at
/// the first character of a token past `max_args`.
std::vector<ole_string> split_arguments(const ole_string& text, int max_args = 10);

/// Splits the process's own command line, without its program name.
std::vector<ole_string> split_arguments(int max_args = 10);
