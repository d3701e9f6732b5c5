#include "worker_location.h"

#include <vector>

#include <windows.h>

#include "invocation_path.h"
#include "platform/executable_suffix.h"

namespace {

bool own_path(std::string* path) {
  std::vector<char> buffer(MAX_PATH);
  while (true) {
    DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return false;
    if (length < buffer.size()) {
      path->assign(buffer.data(), length);
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool is_lead_byte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

}  // namespace

bool locate_worker(std::string* worker_path) {
  std::string executable;
  if (!own_path(&executable)) return false;
  PathDirectory parts = split_invocation_path(executable, is_lead_byte);
  *worker_path = parts.drive + parts.directory + "zemblat" + platform::executable_suffix;
  return true;
}
