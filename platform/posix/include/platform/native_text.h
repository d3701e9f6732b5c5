// The text in which the system hands a program its arguments: on POSIX the
// bytes of argv, which the system calls take as they stand.
#pragma once

#include <string>

namespace platform {

using NativeText = std::string;

/// The argument as the programs' 8-bit text: as it stands.
inline const std::string& text_of(const NativeText& text) { return text; }

}  // namespace platform
