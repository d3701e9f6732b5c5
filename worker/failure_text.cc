/*
 * Turns a bare failure code into a line of text: the caller's phrase, then words for a known
 * system error or else the number. The text is built in a fixed buffer, where snprintf cuts
 * anything past 159 characters.
 */
#include "failure_text.h"

#include <cstdio>

namespace {

// Null for a code without words here; the caller then prints its number.
const char* system_error_meaning(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return "no such file or directory";
    case ERROR_PATH_NOT_FOUND: return "no such directory";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "the disk is full";
    case ERROR_FILENAME_EXCED_RANGE: return "the name is too long";
    case ERROR_NOT_ENOUGH_MEMORY: return "out of memory";
    default: return nullptr;
  }
}

}  // namespace

ole_string system_failure_text(const char* what, DWORD error) {
  char text[160];
  if (const char* meaning = system_error_meaning(error)) {
    std::snprintf(text, sizeof text, "%s: %s", what, meaning);
  } else {
    std::snprintf(text, sizeof text, "%s: system error %lu", what, static_cast<unsigned long>(error));
  }
  return ascii_text(text);
}

ole_string hresult_failure_text(const char* what, HRESULT hr) {
  char text[160];
  // Cast to unsigned, a negative status prints as its bits: E_FAIL gives "(HRESULT 0x80004005)".
  std::snprintf(text, sizeof text, "%s (HRESULT 0x%08lX)", what,
                static_cast<unsigned long>(static_cast<DWORD>(hr)));
  return ascii_text(text);
}
