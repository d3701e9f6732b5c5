#include "console_output.h"

#include <windows.h>
#include <io.h>

#include <string>

namespace {

// The console behind `out`, or nothing when `out` is a file or a pipe.
HANDLE console_of(std::FILE* out) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

// The system code page: UTF-8 through the programs' manifest, and where the
// system ignores that, the code page in which the worker wrote its report.
std::wstring characters_of(const char* text, std::size_t size) {
  int length = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size), nullptr, 0);
  std::wstring characters(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size), characters.data(), length);
  return characters;
}

bool write_console(HANDLE console, const std::wstring& characters) {
  const wchar_t* rest = characters.data();
  std::size_t left = characters.size();
  while (left > 0) {
    DWORD written = 0;
    if (!WriteConsoleW(console, rest, static_cast<DWORD>(left), &written, nullptr) || written == 0) return false;
    rest += written;
    left -= written;
  }
  return true;
}

}  // namespace

void write_console_text(std::FILE* out, const char* text, std::size_t size) {
  HANDLE console = size > 0 ? console_of(out) : nullptr;
  if (console != nullptr) {
    std::wstring characters = characters_of(text, size);
    // What the C runtime holds for the console goes first.
    std::fflush(out);
    if (!characters.empty() && write_console(console, characters)) return;
  }
  std::fwrite(text, 1, size, out);
}

void print_error(const std::string& message) {
  std::string line = message + "\n";
  write_console_text(stderr, line.data(), line.size());
}
