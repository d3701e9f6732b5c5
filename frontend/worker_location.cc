#include "worker_location.h"

#include "invocation_path.h"
#include "platform/executable_path.h"

bool locate_worker(const char* invocation, std::string* worker_path) {
  std::string executable;
  if (!platform::executable_path(invocation, &executable)) return false;
  PathDirectory parts = split_invocation_path(executable, platform::is_lead_byte);
  *worker_path = parts.drive + parts.directory + "zemblat" + platform::executable_suffix;
  return true;
}
