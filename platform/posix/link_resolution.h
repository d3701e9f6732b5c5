// Following the links at the end of a path.
#pragma once

#include <string>

namespace platform {

/// `path` with every link at its end replaced by what it points to, until
/// what is left is no link (or does not exist). False, with errno ELOOP,
/// after too many links.
bool resolve_final_links(const std::string& path, std::string* resolved);

/// The directory part of `path` ("." when it has none) and its last part.
void split_path(const std::string& path, std::string* directory, std::string* name);

}  // namespace platform
