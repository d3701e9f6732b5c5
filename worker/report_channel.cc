#include "report_channel.h"

#include <cstdio>

#include "platform/files.h"
#include "report_file.h"

namespace {

// Held open for the whole run, from the worker's first step to its last.
platform::OutputFile report_channel;
bool report_failed = false;

// The report file is the worker's only channel; when it fails, standard
// error is the last resort (a POSIX worker shares the front end's, a
// Windows one has none).
void say_report_failed(const char* what, platform::SystemError error) {
  report_failed = true;
  std::fprintf(stderr, "zemblat: can't %s the report file %s: %s\n", what, report_file_name,
               platform::describe(error).c_str());
}

}  // namespace

bool open_report_channel() {
  platform::SystemError error;
  if (report_channel.create_regular(report_file_name, &error)) return true;
  say_report_failed("create", error);
  return false;
}

void write_report_line(const ReportLine& report) {
  std::string line = format_report_line(report);
  platform::SystemError error;
  if (report_channel.is_open() && !report_channel.write(line.data(), line.size(), &error))
    say_report_failed("write", error);
}

bool close_report_channel() {
  if (!report_channel.is_open()) return false;
  platform::SystemError error;
  if (!report_channel.close(&error)) say_report_failed("write", error);
  return !report_failed;
}
