// Writing the output file once the result is known.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"
#include "protocol/report_line.h"
#include "worker/report_channel.h"

namespace worker {

/// The reason of a failure to put a new output file in place: `error`, and
/// then what the failure kept (ReplacementFile::kept), when anything.
std::string output_commit_failure(platform::SystemError error, const std::string& kept);

/// The output file at one path, written in pieces beside it and put in its
/// place only once complete. The first failure is kept as the run's report
/// line; the path then keeps what it held, and no partial file is left.
/// The run's `report_channel` is never written as the output.
class OutputWriter {
 public:
  /// How the new file is started where the platform's worker knows better
  /// than by the path from the current directory.
  using Start = std::function<bool(platform::ReplacementFile& file, platform::SystemError* error)>;

  /// The output at `path`, started by `start` or, without one, by its path.
  OutputWriter(std::string path, const ReportChannel& report_channel, Start start = nullptr)
      : path_(std::move(path)), report_channel_(report_channel), start_(std::move(start)) {}

  /// Starts the new file.
  bool create();
  /// Writes `bytes`; after a failure it writes nothing and returns false.
  bool write(const char* bytes, std::size_t size);
  /// Notes a failure that the caller found while producing the text.
  void fail(std::string reason);
  /// Puts the new file in place when all of it was written. Returns the
  /// report line of the first failure, or nothing.
  std::optional<protocol::ReportLine> finish();

 private:
  bool start(platform::SystemError* error);
  void fail_with(const char* what, platform::SystemError error);

  std::string path_;
  const ReportChannel& report_channel_;
  Start start_;
  platform::ReplacementFile file_;
  bool created_ = false;
  std::optional<protocol::ReportLine> failure_;
};

}  // namespace worker
