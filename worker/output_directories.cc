#include "worker/output_directories.h"

#include "platform/directories.h"

namespace worker {

namespace {

// `path` without its last component and the separators before it; empty
// when it has no directory part, or only the root.
std::string parent_of(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && !platform::is_path_separator(path[end - 1])) --end;
  while (end > 0 && platform::is_path_separator(path[end - 1])) --end;
  return path.substr(0, end);
}

}  // namespace

std::vector<std::string> missing_directories(const std::string& path) {
  std::vector<std::string> missing;
  for (std::string directory = parent_of(path); !directory.empty(); directory = parent_of(directory)) {
    if (platform::path_state(directory) != platform::PathState::missing) break;
    missing.push_back(directory);
  }
  return missing;
}

std::optional<protocol::ReportLine> OutputDirectories::make(const std::string& output_path) {
  std::vector<std::string> missing = missing_directories(output_path);
  for (auto directory = missing.rbegin(); directory != missing.rend(); ++directory) {
    bool existed = false;
    platform::SystemError error;
    if (!platform::make_directory(*directory, &existed, &error)) {
      remove();
      return protocol::ReportLine{output_path, 0,
                                  "can't make the directory " + *directory + ": " + platform::describe(error)};
    }
    if (!existed) made_.push_back(*directory);
  }
  return std::nullopt;
}

bool OutputDirectories::make_again(const std::string& path) {
  std::size_t before = made_.size();
  return !make(path) && made_.size() > before;
}

OutputDirectories& output_directories() {
  static OutputDirectories directories;
  return directories;
}

void OutputDirectories::remove() {
  for (auto directory = made_.rbegin(); directory != made_.rend(); ++directory)
    platform::remove_empty_directory(*directory);
  made_.clear();
}

}  // namespace worker
