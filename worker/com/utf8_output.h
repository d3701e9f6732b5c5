// The component's wide result text as the UTF-8 of the output file.
#pragma once

#include <windows.h>

#include <cstddef>

#include "worker/output_writer.h"

namespace worker::engine {

/// Converts `length` units of `text` to UTF-8 and writes them to `output` in
/// bounded chunks, so that a large text is never converted whole. UTF-8
/// whatever the system code page is, so that a system that ignores the
/// programs' manifest still writes what the output file declares. Returns
/// false when a conversion or a write fails; the writer then holds the
/// reason.
bool write_as_utf8(OutputWriter& output, const wchar_t* text, std::size_t length);

}  // namespace worker::engine
