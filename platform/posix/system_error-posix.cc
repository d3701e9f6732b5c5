/*
 * Puts system error codes into short lower-case phrases and captures errno as a SystemError.
 * Chosen codes have fixed wording, and the rest take the C library's text.
 */
#include "platform/system_error.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace platform {

std::string describe(SystemError error) {
  switch (error.code) {
    case ENOENT: return "no such file or directory";
    case EACCES:
    case EPERM: return "access denied";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case ENAMETOOLONG: return "the name is too long";
    case ENOMEM: return "out of memory";
    case EISDIR: return "it is a directory";
    case ELOOP: return "too many levels of symbolic links";
    // These codes share the switch with errno values, so each must differ from the errno cases
    // here, or the switch would not compile.
    case not_a_regular_file: return "it is not a regular file";
    case fifo_without_reader: return "it is a FIFO that nobody reads from";
    case leads_outside: return "it leads out of the directory it must stay in";
    case link_on_the_way: return "a symbolic link is on its way";
    case device_file: return "it is a device";
    case fifo_file: return "it is a FIFO";
    case socket_file: return "it is a socket";
    case link_put_there: return "a symbolic link was put in its place during the run";
    default: break;
  }
  std::string text = std::strerror(error.code);
  // Matches the phrases above: "Broken pipe" becomes "broken pipe". The unsigned char cast matters
  // because tolower is undefined for negative values other than EOF.
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// Call this directly after the failure, as later library calls may overwrite errno.
SystemError last_system_error() { return SystemError{errno}; }

}  // namespace platform
