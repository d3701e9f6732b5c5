// What every file this layer writes needs, whichever way it is put in place.
#pragma once

#include <cstddef>

#include "platform/system_error.h"

namespace platform {

/// Writes all of `bytes` to `fd`, going on after an interrupted write.
bool write_all(int fd, const char* bytes, std::size_t size, SystemError* error);

/// Makes `fd`, opened with O_NONBLOCK so that the open could not block,
/// block again for its reads and writes; false with errno set.
bool clear_nonblocking(int fd);

}  // namespace platform
