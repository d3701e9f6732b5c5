#include "file_tree.h"

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace test_support {

std::map<std::string, std::string> file_tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string name = fs::relative(it->path(), root).string();
    auto status = it->symlink_status();
    if (fs::is_symlink(status)) {
      tree[name] = "-> " + fs::read_symlink(it->path()).string();
      it.disable_recursion_pending();
    } else if (fs::is_fifo(status)) {
      tree[name] = "fifo";
    } else if (fs::is_regular_file(status)) {
      tree[name] = read_file(it->path());
    }
  }
  return tree;
}

}  // namespace test_support
