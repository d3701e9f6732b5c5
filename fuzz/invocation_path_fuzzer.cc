// The directory split keeps a prefix of the path that ends at a separator,
// and never cuts a double-byte character.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/invocation_path.h"

namespace {

bool shift_jis_lead_byte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path(reinterpret_cast<const char*>(data), size);
  frontend::PathDirectory parts = frontend::split_invocation_path(path, shift_jis_lead_byte);
  std::string kept = parts.drive + parts.directory;
  if (path.compare(0, kept.size(), kept) != 0) std::abort();
  if (!parts.drive.empty() && (parts.drive.size() != 2 || parts.drive[1] != ':')) std::abort();
  if (!parts.directory.empty() && !is_separator(parts.directory.back())) std::abort();

  // Walk the path character by character: the directory must end exactly
  // after the last single-byte separator.
  std::size_t expected_end = parts.drive.size();
  for (std::size_t i = parts.drive.size(); i < path.size(); ++i) {
    if (shift_jis_lead_byte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (is_separator(path[i])) {
      expected_end = i + 1;
    }
  }
  if (kept.size() != expected_end) std::abort();
  return 0;
}
