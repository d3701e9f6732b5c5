// Watching another process write, through Linux's /proc: which regular files
// it holds open for writing and how far each has grown, so that a test can
// act at a point it has seen the process reach.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

/// The first process found whose command name is `name` and whose current
/// directory is `directory`, looked for until one is or about ten seconds
/// have passed; -1 when none was.
pid_t wait_for_process(const std::string& name, const std::filesystem::path& directory);

/// The regular files that a process holds open for writing, the file names
/// and the nameless alike, each opened by the watch too when first seen, so
/// that its size can still be read once the process has closed it or ended.
/// Those its parent holds too are left out: its standard streams, and any
/// file a test runner left open for it to inherit.
class WriteWatch {
 public:
  explicit WriteWatch(pid_t pid) : pid_(pid) {}
  ~WriteWatch();
  WriteWatch(const WriteWatch&) = delete;
  WriteWatch& operator=(const WriteWatch&) = delete;

  /// Looks at the process's descriptors once more; false once it has ended.
  bool look();
  /// The files seen that have reached `least` bytes (the same each call),
  /// in the order they reached it; a file counts once however often it is
  /// opened.
  std::vector<int> grown(off_t least);
  /// The size now of a file that grown() gave.
  static off_t size_of(int file);

 private:
  pid_t pid_;
  bool parent_looked_at_ = false;
  std::vector<std::pair<dev_t, ino_t>> inherited_;  // the parent's files, by device and inode
  std::vector<int> held_;     // the watch's own descriptors of the files seen
  std::vector<int> reached_;  // those of held_ that grown() has given, in order
};

}  // namespace test_support
