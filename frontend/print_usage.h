#pragma once

/// Prints the usage line on standard output and ends the process with status 0.
[[noreturn]] void print_usage();
