#include "worker/output_writer.h"

#include "worker/output_directories.h"

namespace worker {

std::string output_commit_failure(platform::SystemError error, const std::string& kept) {
  std::string reason = "can't write the output file: " + platform::describe(error);
  if (!kept.empty()) reason += "; " + kept;
  return reason;
}

bool OutputWriter::start(platform::SystemError* error) {
  return start_ ? start_(file_, error) : file_.create(path_, error);
}

bool OutputWriter::create() {
  platform::SystemError error;
  created_ = start(&error);
  if (!created_ && output_directories().make_again(path_)) created_ = start(&error);
  if (!created_) {
    fail_with("can't create the output file", error);
  } else if (file_.writes_in_place_to(report_channel_.handle())) {
    // A /dev/fd path can reach the worker's own end of its report channel:
    // the result would then come out as report lines.
    created_ = false;
    fail("can't create the output file: it is this run's report channel");
  }
  return created_;
}

bool OutputWriter::write(const char* bytes, std::size_t size) {
  if (failure_ || !created_) return false;
  platform::SystemError error;
  if (file_.write(bytes, size, &error)) return true;
  fail_with("can't write the output file", error);
  return false;
}

void OutputWriter::fail(std::string reason) {
  if (!failure_) failure_ = protocol::ReportLine{path_, 0, std::move(reason)};
}

std::optional<protocol::ReportLine> OutputWriter::finish() {
  platform::SystemError error;
  if (created_ && !failure_ && !file_.commit(&error)) fail(output_commit_failure(error, file_.kept()));
  return failure_;
}

void OutputWriter::fail_with(const char* what, platform::SystemError error) {
  fail(std::string(what) + ": " + platform::describe(error));
}

}  // namespace worker
