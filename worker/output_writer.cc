#include "output_writer.h"

bool OutputWriter::create() {
  platform::SystemError error;
  if (file_.create(path_, &error)) return true;
  fail_with("can't create the output file", error);
  return false;
}

bool OutputWriter::write(const char* bytes, std::size_t size) {
  if (failure_ || !file_.is_open()) return false;
  platform::SystemError error;
  if (file_.write(bytes, size, &error)) return true;
  fail_with("can't write the output file", error);
  return false;
}

void OutputWriter::fail(std::string reason) {
  if (!failure_) failure_ = ReportLine{path_, 0, std::move(reason)};
}

std::optional<ReportLine> OutputWriter::finish() {
  if (file_.is_open()) {
    platform::SystemError error;
    if (!file_.close(&error)) fail_with("can't write the output file", error);
    if (failure_) platform::delete_file(path_);
  }
  return failure_;
}

void OutputWriter::fail_with(const char* what, platform::SystemError error) {
  fail(std::string(what) + ": " + platform::describe(error));
}
