// Stylesheet parameters given on plendrow's command line, as rows of a table
// that the POSIX and the Windows suites share: what each declared parameter
// holds in the result of a run with the row's arguments after the three paths.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace parameter_cases {

struct ParameterCase {
  const char* name;
  std::vector<std::string> declared;   ///< the stylesheet's top-level parameters, each defaulting to "-"
  std::vector<std::string> arguments;  ///< given after the three paths
  std::vector<std::string> values;     ///< what each declared parameter holds, in order
};

inline void PrintTo(const ParameterCase& c, std::ostream* os) { *os << c.name; }

/// The rows: plain, empty and odd values, names that change nothing, and
/// twenty parameters on one run.
std::vector<ParameterCase> cases();

/// A stylesheet of text output that declares `declared`, each with the
/// default "-", and writes NAME=[VALUE] for each, joined by '|'. It uses only
/// forms that the component double's stand-in transformation knows.
std::string stylesheet(const std::vector<std::string>& declared);

/// The text that stylesheet(c.declared) writes in a run of `c`.
std::string expected_text(const ParameterCase& c);

}  // namespace parameter_cases
