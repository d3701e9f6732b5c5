// Where the worker program lies: beside the front end's own executable file.
#pragma once

#include <string>

/// The worker's path, built from the directory of the running executable as
/// the system knows it (not from how the front end was invoked, which
/// `invocation`, the first command-line word, tells only where the system
/// cannot). Returns false when the executable's own path cannot be found.
bool locate_worker(const char* invocation, std::string* worker_path);
