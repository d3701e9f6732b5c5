// Errors that the system reports, as values.
#pragma once

#include <string>

namespace platform {

/// An error code as the system gives it: errno on POSIX, GetLastError() on
/// Windows.
struct SystemError {
  int code = 0;
};

/// Codes of the program's own, for what the system has no code for.
constexpr int not_a_regular_file = -1;  ///< a FIFO, a device or a socket stands there
constexpr int fifo_without_reader = -2;  ///< a FIFO that nobody reads from
constexpr int leads_outside = -3;        ///< a path, or a link on it, leads out of where it must stay
constexpr int link_on_the_way = -4;      ///< a symbolic link where none may be followed
constexpr int device_file = -5;          ///< a device stands where a file was expected
constexpr int fifo_file = -6;            ///< a FIFO stands where a file was expected
constexpr int socket_file = -7;          ///< a socket stands where a file was expected
constexpr int link_put_there = -8;       ///< a symbolic link stands where none stood when the run began

/// What `error` means, in lower-case words such as "no such file or
/// directory": the one wording of every error number, for what the
/// programs read and what they write alike.
std::string describe(SystemError error);

/// The error of the system call that just failed on this thread.
SystemError last_system_error();

}  // namespace platform
