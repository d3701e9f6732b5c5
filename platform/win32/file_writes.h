// What every file this layer writes needs, whichever way it is put in place.
#pragma once

#include <windows.h>

#include <cstddef>

#include "platform/system_error.h"

namespace platform {

/// Writes all of `bytes` to `file`, in pieces that WriteFile takes.
bool write_all(HANDLE file, const char* bytes, std::size_t size, SystemError* error);

}  // namespace platform
