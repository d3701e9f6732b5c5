// The worker's side of the report file (see report_file.h).
#pragma once

#include <cstddef>

#include <windows.h>

#include "ole_string.h"

/// The open report file, held for the whole run; INVALID_HANDLE_VALUE before
/// open_report_channel and after close_report_channel.
extern HANDLE report_channel;

/// Creates the report file in the current directory, or empties one left by
/// an earlier run. Returns false when it cannot be created.
bool open_report_channel();

/// Writes one report line: `path` exactly as received, "(", `line` in
/// decimal, "):", `reason`, CR LF. A failed write is remembered for
/// close_report_channel.
void write_report_line(const ole_string& path, LONG line, const OLECHAR* reason, std::size_t reason_length);

inline void write_report_line(const ole_string& path, LONG line, const ole_string& reason) {
  write_report_line(path, line, reason.data(), reason.size());
}

/// Closes the report file. Returns false when the close or an earlier report
/// line failed, so that the worker does not end as if all went well.
bool close_report_channel();
