// Reading a file that must be a regular one: what libxml2 reads on POSIX.
#pragma once

#include <cstdio>
#include <string>

#include "platform/system_error.h"

namespace platform {

/// Opens the regular file at `path`, following a link there, for reading in
/// binary mode. Anything else that stands there (a directory, a FIFO, a
/// device) is refused without being opened, so that no read can block and no
/// device is touched. Returns null when the file cannot be opened, with
/// `*error` saying why: the error of that one attempt.
std::FILE* open_regular_file(const std::string& path, SystemError* error);

}  // namespace platform
