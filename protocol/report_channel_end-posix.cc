#include "protocol/report_channel_end.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace protocol {

// Only a pipe open for writing: a number that names anything else (a file
// the caller left open, the terminal) is never written to.
bool ReportChannelEnd::adopt(std::uint64_t number, platform::SystemError* error) {
  if (number > INT_MAX) {
    *error = platform::SystemError{EBADF};
    return false;
  }
  int fd = static_cast<int>(number);
  struct stat status;
  int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fstat(fd, &status) != 0) {
    *error = platform::SystemError{errno};
    return false;
  }
  if (!S_ISFIFO(status.st_mode) || (flags & O_ACCMODE) != O_WRONLY) {
    *error = platform::SystemError{EBADF};
    return false;
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  file_.adopt(fd);
  return true;
}

// A pipe whose every reading end is closed polls as an error on its writing
// end; the front end holds the only reading end, and the system closes it as
// the front end ends.
bool ReportChannelEnd::reader_gone() const {
  pollfd end{file_.handle(), POLLOUT, 0};
  int ready;
  do {
    ready = poll(&end, 1, 0);
  } while (ready == -1 && errno == EINTR);
  return ready == 1 && (end.revents & POLLERR) != 0;
}

}  // namespace protocol
