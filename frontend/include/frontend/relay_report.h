// Printing the worker's report.
#pragma once

#include <cstddef>
#include <cstdio>

namespace frontend {

/// Copies the lines of `in` to `out`, each followed by a line feed and each
/// whole, however long. A CR LF pair reads as one line feed and a lone CR
/// stays; no byte is otherwise changed. Returns the number of lines written.
std::size_t relay_lines(std::FILE* in, std::FILE* out);

/// The outcome of relaying the report.
enum class RelayResult {
  relayed,       ///< read to its end and printed on standard output
  cannot_read,   ///< "can't read the report channel" was printed
  cannot_write,  ///< standard output failed
};

/// Prints the report that `report` carries on standard output, reading it
/// to its end even when standard output fails.
RelayResult relay_report(std::FILE* report);

}  // namespace frontend
