#include "report_channel.h"

#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "protocol/channel_hand_off.h"
#include "protocol/report_channel_end.h"
#include "protocol/report_file.h"

namespace {

// Held open for the whole run, from the worker's first step to its last: the
// front end's channel, or the report file when there is none.
protocol::ReportChannelEnd front_end_channel;
platform::OutputFile report_file;
bool report_failed = false;

// The report channel is the worker's only way back; when it fails, standard
// error is the last resort (a POSIX worker shares the front end's, a
// Windows one has none).
void say_report_failed(const char* what, platform::SystemError error) {
  report_failed = true;
  if (front_end_channel.is_open()) {
    std::fprintf(stderr, "zemblat: can't %s the report channel: %s\n", what, platform::describe(error).c_str());
  } else {
    std::fprintf(stderr, "zemblat: can't %s the report file %s: %s\n", what, protocol::report_file_name,
                 platform::describe(error).c_str());
  }
}

bool write_channel(const std::string& line, platform::SystemError* error) {
  if (front_end_channel.is_open()) return front_end_channel.write(line.data(), line.size(), error);
  return !report_file.is_open() || report_file.write(line.data(), line.size(), error);
}

}  // namespace

bool open_report_channel() {
  platform::SystemError error;
  const char* named = std::getenv(protocol::report_channel_variable);
  if (named == nullptr) {
    if (report_file.create_regular(protocol::report_file_name, &error)) return true;
    say_report_failed("create", error);
    return false;
  }
  std::optional<std::uint64_t> number = protocol::parse_channel_number(named);
  if (!number || !front_end_channel.adopt(*number, &error)) {
    std::fprintf(stderr, "zemblat: can't use the report channel %s=%s: %s\n", protocol::report_channel_variable,
                 named, number ? platform::describe(error).c_str() : "it names no descriptor");
    return false;
  }
  // The front end may have ended before the worker asked to end with it
  // (see end_with_parent); then nothing may be written.
  return !front_end_channel.reader_gone();
}

platform::NativeHandle report_channel_handle() { return front_end_channel.handle(); }

void write_report_line(const protocol::ReportLine& report) {
  platform::SystemError error;
  if (!write_channel(protocol::format_report_line(report), &error)) say_report_failed("write", error);
}

bool close_report_channel() {
  platform::SystemError error;
  if (front_end_channel.is_open()) {
    if (!front_end_channel.close(&error)) say_report_failed("write", error);
  } else if (report_file.is_open()) {
    if (!report_file.close(&error)) say_report_failed("write", error);
  } else {
    return false;
  }
  return !report_failed;
}
