// A fresh directory per test, and small file helpers.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

/// Creates a new empty directory under the system's temporary directory and
/// removes it with everything in it when destroyed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// The path of `name` inside the directory, as UTF-8 text.
  std::string file(const std::string& name) const {
    return (path_ / std::filesystem::u8path(name)).u8string();
  }

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& content);
std::string read_file(const std::filesystem::path& path);
/// Writes an executable shell script.
void write_script(const std::filesystem::path& path, const std::string& body);

}  // namespace test_support
