// The ending of a program's file name on this platform.
#pragma once

namespace platform {

/// ".exe" on Windows, empty on POSIX.
extern const char executable_suffix[];

}  // namespace platform
