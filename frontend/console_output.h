// Writing the report's lines to standard output so that a console shows
// them as the characters they hold.
#pragma once

#include <cstddef>
#include <cstdio>

/// Writes `size` bytes of `text`, report text in the system code page (see
/// report_file.h), to `out`. A file or pipe gets the bytes unchanged. A
/// console gets the characters they stand for, since it would read bytes in
/// its own code page, which is not the programs' UTF-8; should the console
/// refuse them, it gets the bytes.
void write_report_text(std::FILE* out, const char* text, std::size_t size);
