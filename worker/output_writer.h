// Writing the output file once the result is known.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/files.h"
#include "report_line.h"

/// The output file at one path, written in pieces. The first failure is kept
/// as the run's report line, and the partial file is then removed, so that a
/// failed run leaves no half-written output behind.
class OutputWriter {
 public:
  explicit OutputWriter(std::string path) : path_(std::move(path)) {}

  /// Creates the file, or cuts an existing one to zero length.
  bool create();
  /// Writes `bytes`; after a failure it writes nothing and returns false.
  bool write(const char* bytes, std::size_t size);
  /// Notes a failure that the caller found while producing the text.
  void fail(std::string reason);
  /// Closes the file. Returns the report line of the first failure, with the
  /// partial file removed, or nothing when the whole text was written.
  std::optional<ReportLine> finish();

 private:
  void fail_with(const char* what, platform::SystemError error);

  std::string path_;
  platform::OutputFile file_;
  std::optional<ReportLine> failure_;
};
