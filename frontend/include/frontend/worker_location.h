// Where the worker program lies: beside the front end's own executable file.
#pragma once

#include <optional>
#include <string>

namespace frontend {

/// The worker's path, built from the directory of the running executable as
/// the system knows it (not from how the front end was invoked, which
/// `invocation`, the first command-line word, tells only where the system
/// cannot), split by the platform's own rules. Nothing when the executable's
/// own path cannot be found.
std::optional<std::string> locate_worker(const char* invocation);

}  // namespace frontend
