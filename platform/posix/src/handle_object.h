// What a HANDLE points to on POSIX: a process, a thread or an open file.
#pragma once

#include <sys/types.h>

#include <windows.h>

namespace posix_handles {

struct HandleObject {
  enum class Kind { process, thread, file };
  Kind kind;
  pid_t pid = -1;            // process
  bool reaped = false;       // process: waitpid has collected its status
  DWORD exit_code = STILL_ACTIVE;
  int fd = -1;               // file
};

HANDLE make_handle(HandleObject* object);
HandleObject* object_of(HANDLE handle, HandleObject::Kind kind);

// Records a failure for GetLastError, from an errno value.
void set_last_error_from_errno(int error);

}  // namespace posix_handles
