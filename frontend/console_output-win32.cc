#include "frontend/console_output.h"

#include <windows.h>
#include <io.h>

#include <string>

#include "frontend/write_in_parts.h"
#include "platform/wide_text.h"

namespace frontend {

namespace {

// The console behind `out`, or nothing when `out` is a file or a pipe.
HANDLE console_of(std::FILE* out) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

// A console's buffer comes from a shared heap of 64 KB, which a larger
// write exhausts ("WriteConsole function"): at most half of it at a time.
constexpr DWORD most_per_write = 16 * 1024;

// How many characters WriteConsoleW took of the `count` at `part`; 0 when
// it failed.
std::size_t write_console_part(HANDLE console, const wchar_t* part, std::size_t count) {
  DWORD written = 0;
  DWORD asked = count > most_per_write ? most_per_write : static_cast<DWORD>(count);
  if (!WriteConsoleW(console, part, asked, &written, nullptr)) return 0;
  return written;
}

}  // namespace

void write_console_text(std::FILE* out, const char* text, std::size_t size) {
  HANDLE console = size > 0 ? console_of(out) : nullptr;
  if (console == nullptr) {
    std::fwrite(text, 1, size, out);
    return;
  }
  // The system code page: UTF-8 through the programs' manifest, and where
  // the system ignores that, the code page in which the worker wrote its
  // report.
  std::wstring characters = platform::widen({text, size});
  // What the C runtime holds for the console goes first.
  std::fflush(out);
  std::size_t written = write_in_parts(characters.data(), characters.size(),
                                       [console](const wchar_t* part, std::size_t count) {
                                         return write_console_part(console, part, count);
                                       });
  if (written == 0) {
    std::fwrite(text, 1, size, out);
  } else if (written < characters.size()) {
    // The console showed a first part: the rest goes as bytes, once, in the
    // code page they came in.
    std::string rest = platform::narrow({characters.data() + written, characters.size() - written});
    std::fwrite(rest.data(), 1, rest.size(), out);
  }
}

void print_error(const std::string& message) {
  std::string line = message + "\n";
  write_console_text(stderr, line.data(), line.size());
}

}  // namespace frontend
