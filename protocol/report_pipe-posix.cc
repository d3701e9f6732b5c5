#include "protocol/report_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace protocol {

// The reading end is closed on exec, so that no program the front end starts
// holds it; the writing end is left open across exec for the worker, which is
// the one program the front end starts. The front end has one thread, so no
// program can be started between making the pipe and marking its reading
// end, and plain pipe() serves where pipe2() is missing.
bool ReportPipe::open(platform::SystemError* error) {
  int ends[2];
  if (pipe(ends) != 0) {
    *error = platform::SystemError{errno};
    return false;
  }
  if (fcntl(ends[0], F_SETFD, FD_CLOEXEC) == 0) reading_ = fdopen(ends[0], "rb");
  if (reading_ == nullptr) {
    *error = platform::SystemError{errno};
    ::close(ends[0]);
    ::close(ends[1]);
    return false;
  }
  writing_.reset(ends[1]);
  return true;
}

}  // namespace protocol
