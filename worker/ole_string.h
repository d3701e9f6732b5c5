// Text inside the worker: OLECHAR units, UTF-16 on Windows and UTF-8 on POSIX.
// Code here looks only at ASCII units, which mean the same in both.
#pragma once

#include <string>

#include <windows.h>
#include <objbase.h>

using ole_string = std::basic_string<OLECHAR>;

/// `text`, which must be ASCII, as OLECHAR text.
inline ole_string ascii_text(const char* text) {
  ole_string result;
  for (; *text != '\0'; ++text) result += static_cast<OLECHAR>(*text);
  return result;
}
