#include "libxslt/written_paths.h"

#include <vector>

namespace worker::engine {

namespace {

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = slash + 1;
  }
  return parts;
}

}  // namespace

std::string normal_absolute(const std::string& directory, const std::string& path) {
  std::vector<std::string> kept;
  for (auto& part : components(!path.empty() && path[0] == '/' ? path : directory + "/" + path)) {
    if (part != "..") {
      kept.push_back(std::move(part));
    } else if (!kept.empty()) {
      kept.pop_back();
    }
  }
  std::string normal;
  for (const auto& part : kept) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

std::optional<std::string> relative_beneath(const std::string& directory, const std::string& path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  std::vector<std::string> base = components(directory);
  std::vector<std::string> parts = components(path);
  if (parts.size() <= base.size()) return std::nullopt;
  for (std::size_t i = 0; i < base.size(); ++i)
    if (parts[i] != base[i]) return std::nullopt;
  std::string relative;
  for (std::size_t i = base.size(); i < parts.size(); ++i) relative += (relative.empty() ? "" : "/") + parts[i];
  // A final slash names a directory, which the system must see.
  if (path.back() == '/') relative += "/";
  return relative;
}

std::string directory_prefix(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace worker::engine
