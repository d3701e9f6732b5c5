// The worker's side of its report: the channel its front end gave it (see
// report_channel.h), or, for a worker started on its own, the report file
// of the current directory (see protocol/report_file.h).
#pragma once

#include "platform/native_handle.h"
#include "protocol/report_line.h"

/// Opens the report channel and holds it open. With a channel named in the
/// environment, takes that over; without, creates the report file in the
/// current directory, or empties one left by an earlier run, never through a
/// link and never a FIFO, device or directory of that name. Returns false,
/// after saying why on standard error, when the channel cannot be had, and
/// false without a word when the front end that gave it has already ended.
bool open_report_channel();

/// The front end's channel as this process holds it, so that no output is
/// ever written into it; no_handle for a worker started on its own.
platform::NativeHandle report_channel_handle();

/// Writes `report` as one report line. A failed write is remembered for
/// close_report_channel.
void write_report_line(const protocol::ReportLine& report);

/// Closes the report channel. Returns false when the close or an earlier
/// report line failed, so that the worker does not end as if all went well.
bool close_report_channel();
