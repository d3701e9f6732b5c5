// How the system names a file, directory or pipe that a program holds open:
// on Windows a HANDLE, which "Windows Data Types" defines as a PVOID; spelt
// as that here, so that every file that holds one need not include
// <windows.h>.
#pragma once

namespace platform {

using NativeHandle = void*;

/// What no open file is: the handle held before one is opened and after it
/// is closed. No file the program opens is NULL (a failed CreateFileW gives
/// INVALID_HANDLE_VALUE, which is never kept).
constexpr NativeHandle no_handle = nullptr;

}  // namespace platform
