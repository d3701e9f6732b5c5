// The files that a run has read, which no file it writes may replace.
#pragma once

#include "platform/confined_directory.h"

namespace worker::engine {

/// Remembers the file open as `fd` as read by this run. False with `*error`
/// when the file cannot be told from others (fstat fails); std::bad_alloc
/// when memory runs out.
bool remember_file_read(int fd, platform::SystemError* error);

/// Whether the run has read the file `identity`.
bool was_read(const platform::FileIdentity& identity);

/// Forgets every file read: a new run begins.
void forget_files_read();

}  // namespace worker::engine
