// For a POSIX system without a way to ask for the running program's file:
// the invocation word as a shell resolves it, then its links resolved.
#include "platform/executable_path.h"

#include <climits>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace platform {

namespace {

bool resolved(const std::string& candidate, std::string* path) {
  char* real = realpath(candidate.c_str(), nullptr);
  if (real == nullptr) return false;
  path->assign(real);
  std::free(real);
  return access(path->c_str(), X_OK) == 0;
}

}  // namespace

bool executable_path(const char* invocation, std::string* path) {
  if (invocation == nullptr || *invocation == '\0') return false;
  std::string word = invocation;
  if (word.find('/') != std::string::npos) return resolved(word, path);
  const char* search = std::getenv("PATH");
  std::string directories = search != nullptr ? search : "";
  std::size_t start = 0;
  while (start <= directories.size()) {
    std::size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    std::string directory = directories.substr(start, end - start);
    if (directory.empty()) directory = ".";
    if (resolved(directory + "/" + word, path)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace platform
