// Writing a text through a call that may take only a first part of it, as
// a console's writes may.
#pragma once

#include <cstddef>

namespace frontend {

/// Writes the `size` units at `text` through `write_some(part, count)`,
/// which writes a first part of the `count` units at `part` and returns how
/// many it wrote, 0 when it failed; what it left is given to it again, from
/// where it stopped, until all is written or a call fails. Returns how many
/// units were written: `size`, or after a failure fewer, so that the caller
/// writes only the rest another way and nothing twice.
template <typename Unit, typename WriteSome>
std::size_t write_in_parts(const Unit* text, std::size_t size, WriteSome write_some) {
  std::size_t written = 0;
  while (written < size) {
    std::size_t part = write_some(text + written, size - written);
    if (part == 0 || part > size - written) break;
    written += part;
  }
  return written;
}

}  // namespace frontend
