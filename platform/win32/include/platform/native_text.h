// The text in which the system hands a program its arguments: on Windows the
// UTF-16 of the wide command line, which the W functions and COM take as it
// stands.
#pragma once

#include <string>

namespace platform {

using NativeText = std::wstring;

/// The argument as the programs' 8-bit text, in the system code page.
std::string text_of(const NativeText& text);

}  // namespace platform
