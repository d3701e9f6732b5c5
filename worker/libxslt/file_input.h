// How the worker reads local files.
#pragma once

#include <string>

namespace engine {

/// Makes libxml2 read every local file (documents, xsl:include, xsl:import,
/// document(), external entities) through open_local_file, so that no load
/// can block: a FIFO without a writer reads as empty instead of waiting for
/// one.
void register_file_input();

/// Whether `url` is a plain path or a file: URL.
bool names_a_local_file(const char* url);

/// Why the file that `url` (a file URL or a plain path) names cannot be
/// opened for reading: "can't open the file: " and the system's reason, or
/// empty when it can be opened.
std::string why_unreadable(const char* url);

/// Opens `path` for reading without waiting on a FIFO; a directory fails
/// with EISDIR. Returns the file
/// descriptor, or -1 with errno set.
int open_local_file(const char* path);

}  // namespace engine
