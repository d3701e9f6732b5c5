#include "frontend/console_output.h"

namespace frontend {

// A terminal reads the bytes in the locale's encoding, as every other
// program's output.
void write_console_text(std::FILE* out, const char* text, std::size_t size) { std::fwrite(text, 1, size, out); }

void print_error(const std::string& message) {
  std::string line = message + "\n";
  write_console_text(stderr, line.data(), line.size());
}

}  // namespace frontend
