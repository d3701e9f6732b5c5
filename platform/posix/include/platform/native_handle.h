// How the system names a file, directory or pipe that a program holds open:
// on POSIX a descriptor, which the system calls take as it stands.
#pragma once

namespace platform {

using NativeHandle = int;

/// What no open file is: the handle held before one is opened and after it
/// is closed.
constexpr NativeHandle no_handle = -1;

}  // namespace platform
