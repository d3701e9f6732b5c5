// Where the running program's own file lies.
#pragma once

#include <string>

namespace platform {

/// The path of the running program's file as the system knows it, with
/// links resolved where the system can tell. `invocation` is the program's
/// first command-line word, which a system without such a query falls back
/// on. False when no path can be found.
bool executable_path(const char* invocation, std::string* path);

}  // namespace platform
