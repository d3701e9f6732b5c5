#include "frontend/invocation_path.h"

namespace frontend {

PathDirectory split_invocation_path(const std::string& path,
                                    bool (*is_lead_byte)(unsigned char)) {
  PathDirectory parts;
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = path.substr(0, 2);
    start = 2;
  }
  std::size_t directory_end = start;
  for (std::size_t i = start; i < path.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(path[i]);
    if (is_lead_byte(byte)) {
      ++i;
    } else if (byte == '\\' || byte == '/') {
      directory_end = i + 1;
    }
  }
  parts.directory = path.substr(start, directory_end - start);
  return parts;
}

}  // namespace frontend
