#include "frontend/worker_location.h"

#include "platform/executable_path.h"

namespace frontend {

// A POSIX path separates its parts at '/' alone; every other byte, a
// backslash too, is part of a name.
std::optional<std::string> locate_worker(const char* invocation) {
  std::string executable;
  if (!platform::executable_path(invocation, &executable)) return std::nullopt;
  std::size_t separator = executable.rfind('/');
  // The system's path of a running program always has a directory; a bare
  // name would be looked for in the current directory.
  if (separator == std::string::npos) return std::nullopt;
  return executable.substr(0, separator + 1) + "zemblat";
}

}  // namespace frontend
