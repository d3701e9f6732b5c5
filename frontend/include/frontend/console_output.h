// Writing the front end's text, the report's lines and its own messages, so
// that a console shows them as the characters they hold.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace frontend {

/// Writes `size` bytes of `text`, in the system code page (see
/// protocol/report_file.h), to `out`. A file or pipe gets the bytes unchanged. A
/// console gets the characters they stand for, since it would read bytes in
/// its own code page, which is not the programs' UTF-8; should the console
/// refuse them, it gets the bytes, and should it refuse them after taking a
/// first part, the bytes of the rest.
void write_console_text(std::FILE* out, const char* text, std::size_t size);

/// Writes `message` and a line end to standard error, as write_console_text
/// does.
void print_error(const std::string& message);

}  // namespace frontend
