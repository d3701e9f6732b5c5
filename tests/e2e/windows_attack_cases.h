// What a hostile document or stylesheet can try through the XML DOM
// component on Windows: a script, external entities over http: and on a
// share, a DOCTYPE that would validate or fetch, a deep document. One table
// that the suite against the system's component (Wine's, or a real
// Windows') and the suite against the double both run: every row must end
// harmless whichever component does the work, so the checks are what must
// never happen, and an outcome only where every component gives the same.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace windows_attacks {

struct AttackCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // path in the work directory, content
  std::vector<std::string> paths;                          // source, stylesheet, output
  /// The output file's bytes when every component writes the same; empty
  /// when the run may report instead, or must (with `reported`).
  std::string output;
  /// A path that the one report line must name; empty when the run may
  /// also succeed.
  std::string reported;
  std::vector<std::string> never_in_output;  ///< in the report line or the output file
  std::vector<std::string> never_made;       ///< files that must not exist afterwards
};

inline void PrintTo(const AttackCase& c, std::ostream* os) { *os << c.name; }

std::vector<AttackCase> attack_cases();

/// Writes the case's files into a fresh directory, runs plendrow.exe (the one
/// beside the test) there and checks that the run ended as the case says.
void expect_harmless(const AttackCase& c);

}  // namespace windows_attacks
