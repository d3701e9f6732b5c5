#include "frontend/worker_location.h"

#include <windows.h>

#include "frontend/invocation_path.h"
#include "platform/executable_path.h"

namespace frontend {

namespace {

bool is_lead_byte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

}  // namespace

// A drive, both separators, and the lead bytes of the system code page.
std::optional<std::string> locate_worker(const char* invocation) {
  std::string executable;
  if (!platform::executable_path(invocation, &executable)) return std::nullopt;
  PathDirectory parts = split_invocation_path(executable, is_lead_byte);
  return parts.drive + parts.directory + "zemblat.exe";
}

}  // namespace frontend
