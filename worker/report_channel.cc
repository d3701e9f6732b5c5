#include "report_channel.h"

#include "platform/files.h"
#include "report_file.h"

namespace {

// Held open for the whole run, from the worker's first step to its last.
platform::OutputFile report_channel;
bool report_failed = false;

}  // namespace

bool open_report_channel() {
  platform::SystemError error;
  return report_channel.create(report_file_name, &error);
}

void write_report_line(const ReportLine& report) {
  std::string line = format_report_line(report);
  platform::SystemError error;
  if (!report_channel.is_open() || !report_channel.write(line.data(), line.size(), &error))
    report_failed = true;
}

bool close_report_channel() {
  platform::SystemError error;
  bool closed = report_channel.is_open() && report_channel.close(&error);
  return closed && !report_failed;
}
