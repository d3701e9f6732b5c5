// The worker's side of its report: the channel its front end gave it (see
// protocol/channel_hand_off.h), or, for a worker started on its own, the
// report file of the current directory (see protocol/report_file.h).
#pragma once

#include "platform/files.h"
#include "platform/native_handle.h"
#include "protocol/report_channel_end.h"
#include "protocol/report_line.h"

namespace worker {

/// The run's report channel, held open from the worker's first step to its
/// last.
class ReportChannel {
 public:
  ReportChannel() = default;
  ReportChannel(const ReportChannel&) = delete;
  ReportChannel& operator=(const ReportChannel&) = delete;

  /// Opens the channel. With a channel named in the environment, takes that
  /// over; without, creates the report file in the current directory, or
  /// empties one left by an earlier run, never through a link and never a
  /// FIFO, device or directory of that name. Returns false, after saying why
  /// on standard error, when the channel cannot be had, and false without a
  /// word when the front end that gave it has already ended.
  bool open();

  /// The front end's channel as this process holds it, so that no output is
  /// ever written into it; no_handle for a worker started on its own, or
  /// before open.
  platform::NativeHandle handle() const { return front_end_channel_.handle(); }

  /// Writes `report` as one report line. A failed write is remembered for
  /// close.
  void write(const protocol::ReportLine& report);

  /// Closes the channel. Returns false when the close or an earlier report
  /// line failed, so that the worker does not end as if all went well.
  bool close();

 private:
  void say_failed(const char* what, platform::SystemError error);
  bool write_line(const std::string& line, platform::SystemError* error);

  // The front end's channel, or the report file when there is none.
  protocol::ReportChannelEnd front_end_channel_;
  platform::OutputFile report_file_;
  bool failed_ = false;
};

}  // namespace worker
