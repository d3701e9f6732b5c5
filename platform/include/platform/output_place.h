// Where the output file goes, taken once, early in a run. Only the POSIX
// build has one: whoever else may write in the output's directory may swap
// a name on the way to it for a symbolic link at any moment, and a path
// taken again later from the current directory would follow that link.
#pragma once

#include <string>

#include "platform/confined_directory.h"
#include "platform/files.h"
#include "platform/system_error.h"

namespace platform {

/// The output file's directory, opened by the path that the user gave (the
/// links on its way followed: the user named them), and the output's name
/// in it, with what stood there then. From then on the output, and each
/// file that a stylesheet writes beside it, goes into that directory,
/// whatever is done meanwhile to the names on the way to it.
class OutputPlace {
 public:
  /// Takes the place of the output file at `path`, giving up any taken
  /// before. False when its directory cannot be opened, or `path` names a
  /// directory (EISDIR).
  bool open(const std::string& path, SystemError* error);
  bool is_open() const { return directory_.is_open(); }
  /// Whether the directory has been removed since it was taken, as a run
  /// of a parallel build that made it removes it when it fails: nothing can
  /// be made in it any more.
  bool removed() const;
  /// Once the directory taken was removed: takes the directory that stands
  /// at its path again, as a run of a parallel build makes it again, but
  /// never through a link put at its name (that fails with link_put_there).
  bool open_again(SystemError* error);
  /// The directory, which the files that a stylesheet writes are found
  /// beneath.
  const ConfinedDirectory& directory() const { return directory_; }
  /// Where the output goes: its name in the directory or, when a link
  /// stood there as the place was taken, where that leads now. False when
  /// the directory that holds it cannot be reached.
  bool location(Location* location) const;
  /// Starts `file` as the new output. A link that stood at the name when the
  /// place was taken is followed, as ReplacementFile::create follows it: the
  /// user named it. Otherwise the name is taken as it stands, as
  /// ReplacementFile::create_named takes it, and a link put there since
  /// fails with link_put_there.
  bool start(ReplacementFile* file, SystemError* error) const;

 private:
  ConfinedDirectory directory_;
  std::string directory_path_;
  std::string name_;
  bool named_link_ = false;
};

}  // namespace platform
