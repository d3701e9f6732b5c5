// The front end's cases, one table per behaviour, which the tests of every
// platform run: the POSIX ones against shell-script workers, the Windows
// ones against a stand-in worker program, the relay loop's unit test on its
// own.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace front_end_cases {

/// A report as the worker writes it, and what the front end prints of it,
/// each line ended by a line feed (which standard output on Windows writes
/// as CR LF).
struct RelayCase {
  const char* name;
  std::string report;
  std::string printed;
};
inline void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }
std::vector<RelayCase> relay_cases();

/// Arguments given to the front end.
struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
};
inline void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }

/// Fewer than three: the usage line, and no worker started.
std::vector<ArgumentsCase> too_few_arguments();

/// Three paths that must reach the worker exactly as given.
std::vector<ArgumentsCase> paths_passed_intact();

/// How many runs at once show that runs in one directory overlap: one for
/// each processor, and at least two.
int runs_at_once();

}  // namespace front_end_cases
