// Writing text to a file in the system's 8-bit code page.
#pragma once

#include <cstddef>

#include <windows.h>

#include "ole_string.h"

/// Converts `length` units of `text` to the system code page and writes them
/// to `file`, in bounded chunks, so that a large text is never converted
/// whole. Returns false when a conversion or a write fails; GetLastError then
/// tells why.
bool write_in_code_page(HANDLE file, const OLECHAR* text, std::size_t length);

inline bool write_in_code_page(HANDLE file, const ole_string& text) {
  return write_in_code_page(file, text.data(), text.size());
}
