// The directories missing on the way to the output file: made before the
// run, as xsltproc makes them for its -o, and removed again when it fails,
// so that a failed run leaves no directory of its own behind. Runs of a
// parallel build share them: a run that finds one made by another, which
// then fails and removes it, makes it again when it comes to write there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/report_line.h"

namespace worker {

class OutputDirectories {
 public:
  /// Makes the directories of `output_path` that do not exist, outermost
  /// first. Returns the report line of a failure, having removed again what
  /// it made.
  std::optional<protocol::ReportLine> make(const std::string& output_path);
  /// Makes again what is missing of the directories of `path` when it comes
  /// to writing there; whether it made any.
  bool make_again(const std::string& path);
  /// Removes the directories it made, innermost first, each only while
  /// empty: a file that the run finished in one keeps it.
  void remove();

 private:
  std::vector<std::string> made_;  // outermost first
};

/// The run's output directories, the one list that every place that makes
/// them keeps.
OutputDirectories& output_directories();

/// The directories of `path`, from the innermost out, that path_state finds
/// missing: those before the first one that stands (or the path's start).
std::vector<std::string> missing_directories(const std::string& path);

}  // namespace worker
