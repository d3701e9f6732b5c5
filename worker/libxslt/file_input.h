// How the worker reads local files: every document, xsl:include, xsl:import,
// document() resource and external entity goes through here.
#pragma once

#include <string>

namespace engine {

/// Makes libxml2 read every local file through open_local_file.
void register_file_input();

/// Whether `url` is a plain path or a file: URL.
bool names_a_local_file(const char* url);

/// The path that `url` names: a file: URL unescaped, a plain path as it is.
std::string path_of(const char* url);

/// The file: URL of `path`, made absolute against the current directory,
/// with every character that a URL reads specially escaped: the file named
/// is the file read, and relative references resolve against its directory.
std::string file_url(const std::string& path);

/// Opens the regular file at `path` for reading. Anything else (a
/// directory, a FIFO, a device such as /dev/stdin) is refused without being
/// opened, so that no read can block. Returns the file descriptor, or -1
/// with `*why` (when not null) saying why, in words.
int open_local_file(const char* path, std::string* why = nullptr);

/// Why the file that `url` names cannot be read: "can't open the file: "
/// and the reason, or empty when it can be opened.
std::string why_unreadable(const char* url);

}  // namespace engine
