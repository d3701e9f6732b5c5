#include "code_page_output.h"

#include <type_traits>

namespace {

constexpr std::size_t chunk_units = 16 * 1024;
// A unit becomes at most three bytes; a surrogate pair, two units, four.
constexpr std::size_t chunk_bytes = 3 * chunk_units;

unsigned unit_value(OLECHAR unit) { return static_cast<std::make_unsigned_t<OLECHAR>>(unit); }

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

bool write_all(HANDLE file, const char* bytes, DWORD size) {
  DWORD written = 0;
  if (!WriteFile(file, bytes, size, &written, nullptr)) return false;
  if (written != size) {
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return true;
}

}  // namespace

bool write_in_code_page(HANDLE file, const OLECHAR* text, std::size_t length) {
  // On the stack: a large allocation after a transformation makes the heap
  // merge every small block the transformation freed, which costs more than
  // the whole write.
  char bytes[chunk_bytes];
  while (length > 0) {
    std::size_t units = length < chunk_units ? length : chunk_units;
    // A surrogate pair converts only whole, so a chunk never ends inside one.
    if (units < length && units > 1 && is_high_surrogate(unit_value(text[units - 1]))) --units;
    int count = static_cast<int>(units);
    int size = WideCharToMultiByte(CP_ACP, 0, text, count, bytes, static_cast<int>(chunk_bytes),
                                   nullptr, nullptr);
    if (size <= 0) return false;
    if (!write_all(file, bytes, static_cast<DWORD>(size))) return false;
    text += units;
    length -= units;
  }
  return true;
}
