// The worker's side of the report file (see report_file.h).
#pragma once

#include "report_line.h"

/// Creates the report file in the current directory, or empties one left by
/// an earlier run, and holds it open; never through a link, and never a
/// FIFO, device or directory of that name. Returns false when it cannot be
/// created, after saying why on standard error.
bool open_report_channel();

/// Writes `report` as one report line. A failed write is remembered for
/// close_report_channel.
void write_report_line(const ReportLine& report);

/// Closes the report file. Returns false when the close or an earlier report
/// line failed, so that the worker does not end as if all went well.
bool close_report_channel();
