#include "platform/current_directory.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

bool current_directory(std::string* directory) {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return false;
    buffer.resize(buffer.size() * 2);
  }
  directory->assign(buffer.data());
  return true;
}

}  // namespace platform
