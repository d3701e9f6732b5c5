#include "worker/report_channel.h"

#include <cstdio>
#include <cstdlib>

#include "protocol/channel_hand_off.h"
#include "protocol/report_file.h"

namespace worker {

// The report channel is the worker's only way back; when it fails, standard
// error is the last resort (a POSIX worker shares the front end's, a
// Windows one has none).
void ReportChannel::say_failed(const char* what, platform::SystemError error) {
  failed_ = true;
  if (front_end_channel_.is_open()) {
    std::fprintf(stderr, "zemblat: can't %s the report channel: %s\n", what, platform::describe(error).c_str());
  } else {
    std::fprintf(stderr, "zemblat: can't %s the report file %s: %s\n", what, protocol::report_file_name,
                 platform::describe(error).c_str());
  }
}

bool ReportChannel::write_line(const std::string& line, platform::SystemError* error) {
  if (front_end_channel_.is_open()) return front_end_channel_.write(line.data(), line.size(), error);
  return !report_file_.is_open() || report_file_.write(line.data(), line.size(), error);
}

bool ReportChannel::open() {
  platform::SystemError error;
  const char* named = std::getenv(protocol::report_channel_variable);
  if (named == nullptr) {
    if (report_file_.create_regular(protocol::report_file_name, &error)) return true;
    say_failed("create", error);
    return false;
  }
  std::optional<std::uint64_t> number = protocol::parse_channel_number(named);
  if (!number || !front_end_channel_.adopt(*number, &error)) {
    std::fprintf(stderr, "zemblat: can't use the report channel %s=%s: %s\n", protocol::report_channel_variable,
                 named, number ? platform::describe(error).c_str() : "it names no descriptor");
    return false;
  }
  // The front end may have ended before the worker asked to end with it
  // (see end_with_parent); then nothing may be written.
  return !front_end_channel_.reader_gone();
}

void ReportChannel::write(const protocol::ReportLine& report) {
  platform::SystemError error;
  if (!write_line(protocol::format_report_line(report), &error)) say_failed("write", error);
}

bool ReportChannel::close() {
  platform::SystemError error;
  if (front_end_channel_.is_open()) {
    if (!front_end_channel_.close(&error)) say_failed("write", error);
  } else if (report_file_.is_open()) {
    if (!report_file_.close(&error)) say_failed("write", error);
  } else {
    return false;
  }
  return !failed_;
}

}  // namespace worker
