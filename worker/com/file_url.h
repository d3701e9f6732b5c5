// The URL by which the component's load() reads a file: load() takes a URL,
// so a path given as it is would be read as one.
#pragma once

#include <string>

namespace worker::engine {

/// The file URL of `path`, made absolute against the current directory:
/// file:///C:/dir/name for a path on a drive, file://server/share/name for
/// one on a share. Backslashes become slashes, and every ASCII character but
/// letters, digits, "-._~" and ':' is percent-escaped, so that '%', '#', '?'
/// and blanks mean themselves; characters beyond ASCII stay as they are (see
/// file_url-win32.cc). Relative references in the document, such as an
/// xsl:import's href, then resolve against the directory the file is in.
/// Empty when the path cannot be made absolute.
std::wstring file_url(const std::wstring& path);

}  // namespace worker::engine
