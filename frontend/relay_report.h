// Printing the worker's report file and removing it.
#pragma once

#include <cstddef>
#include <cstdio>

/// Copies the lines of `in` to `out`, each followed by a line feed and each
/// whole, however long. A CR LF pair reads as one line feed and a lone CR
/// stays; no byte is otherwise changed. Returns the number of lines written.
std::size_t relay_lines(std::FILE* in, std::FILE* out);

/// The outcome of relaying the report file.
enum class RelayResult {
  relayed,         ///< printed on standard output and deleted
  cannot_open,     ///< "can't open plendrow.tmp" was printed; nothing deleted
  cannot_write,    ///< standard output failed; the file is kept
};

/// Prints the report file of the current directory on standard output and
/// deletes it. Only a regular file is read: a link, FIFO or device of that
/// name cannot be opened. `*lines` receives the number of lines printed.
RelayResult relay_report(std::size_t* lines);
