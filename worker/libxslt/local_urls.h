// Local paths and file URLs, one rule for reading and writing: a path
// becomes the URL that names it here, and a URL is read once for whether it
// names a file on this machine and which.
#pragma once

#include <string>

namespace worker::engine {

/// Where a URL leads: a file here (a plain path, or a file: URL whose host
/// is empty or localhost), a file: URL of another machine, or another
/// scheme.
enum class UrlPlace { local_file, other_machine, network };

/// A URL as read once.
struct ReadUrl {
  UrlPlace place = UrlPlace::local_file;
  /// The scheme, as libxml2 parses it (`C` too: on POSIX that is no
  /// drive); empty when it has none.
  std::string scheme;
  /// For a local file, the path it names: the file: prefix taken off
  /// ("file:///x" and "file://localhost/x" are "/x") and escapes undone,
  /// as libxml2 opens it. What does not parse as a URL is a plain path,
  /// its escapes kept.
  std::string path;
  /// The same path with its escapes kept, which libxml2 tries next.
  std::string path_as_written;
  /// Whether the URL has a path part at all.
  bool has_path = true;
};

/// Reads `url`. std::bad_alloc when memory runs out.
ReadUrl read_url(const char* url);

/// The URL that names the file at `path` as given (relative stays
/// relative): every byte that a URL reads specially or does not allow
/// (`%`, `#`, `?`, `:`, blanks, quotes, bytes beyond ASCII...) escaped, so
/// that the name means that very file and relative references resolve
/// against its directory.
std::string file_url(const std::string& path);

/// Why a URL that is not a local file is neither read nor written, the
/// same words for both: `verb` is "read" or "write".
std::string only_local_files(const char* verb);

}  // namespace worker::engine
