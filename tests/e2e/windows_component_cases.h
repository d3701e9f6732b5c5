// Runs of the built plendrow.exe and zemblat.exe as rows of a table: the
// files of a run, the paths plendrow is given, and the report line it prints
// or the bytes of the output file it writes. The double's suite and the Wine
// suite share the rows whose outcome is the same whichever XML DOM component
// does the work.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace windows_cases {

/// What a run leaves: the report line it prints (or with `prefix` how it
/// starts), or the output file's bytes, or with `discarded` nothing at all,
/// as an output to the null device leaves.
struct Outcome {
  bool reported;
  std::string bytes;
  bool prefix = false;
  bool discarded = false;
};
inline Outcome report(std::string line) { return Outcome{true, std::move(line)}; }
inline Outcome report_starting(std::string start) { return Outcome{true, std::move(start), true}; }
inline Outcome output(std::string bytes) { return Outcome{false, std::move(bytes)}; }
inline Outcome discarded() { return Outcome{false, std::string(), false, true}; }

/// A file of the work directory after the run: its name, or for a file that
/// a run leaves beside the output the end of its name, and its content.
struct LeftFile {
  std::string name;
  std::string content;
};

/// Stands in a case's file contents for the work directory's absolute path,
/// with backslashes and no separator at its end.
extern const std::string work_directory;

struct ComponentCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // path in the work directory, content
  std::vector<std::string> paths;                          // source, stylesheet, output, then any parameters
  Outcome outcome;
  /// Files that must not exist afterwards: what a refused script or fetch
  /// would have made.
  std::vector<std::string> never_made = {};
  /// The files left beside the output, by the end of their names
  /// (".plendrow-new", ".plendrow-old"): none unless listed.
  std::vector<LeftFile> left = {};
};

inline void PrintTo(const ComponentCase& c, std::ostream* os) { *os << c.name; }

/// Names with two-, three- and four-byte characters, the last a surrogate
/// pair in the component's UTF-16 text, and their string value.
extern const std::string names_xml;
extern const std::string names_value;

/// A directory name that a URL would read as holding a fragment ("#1") and
/// an escape ("%41"), with a separator after it.
extern const std::string odd_directory;

/// An XSLT stylesheet with the top-level elements `top`, the output method
/// `method` and the root template `body`.
std::string stylesheet(const std::string& method, const std::string& body, const std::string& top = "");

/// A stylesheet module that holds only the template `name`, whose body is
/// `body`.
std::string named_template(const std::string& name, const std::string& body);

/// The rows that any component that reads load()'s argument as a URL gives
/// alike: files whose names a URL reads specially, imports and includes
/// resolved beside a stylesheet in the odd directory, and outputs named as
/// Windows' devices: NUL discards, the others are refused.
std::vector<ComponentCase> cases_for_any_component();

/// The shared table of stylesheet parameters (parameter_cases.h) as rows:
/// the same outcome whichever component transforms.
std::vector<ComponentCase> parameter_rows();

/// Writes the case's files into a fresh directory, runs plendrow.exe (the one
/// beside the test) there and checks what it leaves: after a report, an
/// output file that the case wrote before the run as it was, and otherwise
/// none (or none where the line says where the new output is kept).
void expect_outcome(const ComponentCase& c);

}  // namespace windows_cases
