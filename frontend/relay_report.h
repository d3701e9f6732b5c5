// Printing the worker's report file and removing it.
#pragma once

#include <cstddef>
#include <cstdio>

/// Copies the lines of `in` to `out`, each followed by a line feed. A CR LF
/// pair reads as one line feed and a lone CR stays; a line of more than 999
/// bytes comes out in pieces of at most 999 bytes, each on a line of its own.
/// No byte is otherwise changed. Returns the number of lines written.
std::size_t relay_lines(std::FILE* in, std::FILE* out);

/// The outcome of relaying the report file.
enum class RelayResult {
  relayed,         ///< printed on standard output and deleted
  cannot_open,     ///< "can't open plendrow.tmp" was printed; nothing deleted
  cannot_write,    ///< standard output failed; the file is kept
};

/// Prints the report file of the current directory on standard output and
/// deletes it. `*lines` receives the number of lines printed.
RelayResult relay_report(std::size_t* lines);
