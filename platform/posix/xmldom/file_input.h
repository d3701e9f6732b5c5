// How the component reads local files.
#pragma once

namespace posix_xmldom {

/// Makes libxml2 read every local file (documents, xsl:include, xsl:import,
/// document(), external entities) through open_local_file, so that no load
/// can block: a FIFO without a writer reads as empty instead of waiting for
/// one.
void register_file_input();

/// Whether `url` is a plain path or a file: URL.
bool names_a_local_file(const char* url);

/// Opens `path` for reading without waiting on a FIFO; a directory fails
/// with EISDIR. Returns the file
/// descriptor, or -1 with errno set.
int open_local_file(const char* path);

}  // namespace posix_xmldom
