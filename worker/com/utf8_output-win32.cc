#include "com/utf8_output.h"

namespace worker::engine {

namespace {

constexpr std::size_t chunk_units = 16 * 1024;
// A unit becomes at most three bytes; a surrogate pair, two units, four.
constexpr std::size_t chunk_bytes = 3 * chunk_units;

bool is_high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

bool write_as_utf8(OutputWriter& output, const wchar_t* text, std::size_t length) {
  // On the stack: a large allocation after a transformation makes the heap
  // merge every small block the transformation freed, which costs more than
  // the whole write.
  char bytes[chunk_bytes];
  while (length > 0) {
    std::size_t units = length < chunk_units ? length : chunk_units;
    // A surrogate pair converts only whole, so a chunk never ends inside one.
    if (units < length && units > 1 && is_high_surrogate(text[units - 1])) --units;
    int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), bytes,
                                   static_cast<int>(chunk_bytes), nullptr, nullptr);
    if (size <= 0) {
      output.fail("can't convert the result to UTF-8");
      return false;
    }
    if (!output.write(bytes, static_cast<std::size_t>(size))) return false;
    text += units;
    length -= units;
  }
  return true;
}

}  // namespace worker::engine
