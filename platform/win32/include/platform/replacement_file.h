// Putting a new version of a file in place whole, on Windows.
#pragma once

#include <cstddef>
#include <string>

#include "platform/native_handle.h"
#include "platform/owned_handle.h"
#include "platform/system_error.h"

namespace platform {

/// A new version of the file at a path, written beside it under a name of
/// its own and put in its place with ReplaceFileW once complete. Until
/// then, and whenever it is not completed, the path keeps what it held: the
/// earlier file, untouched, or nothing; where a failure cannot leave it so,
/// kept() names what it left. The null device is written in place; no other
/// device is a file to replace.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  /// Discards the new file unless it was committed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  /// Starts the new version of the file at `path`.
  bool create(const std::string& path, SystemError* error);
  bool write(const char* bytes, std::size_t size, SystemError* error);
  /// Closes the new file and puts it in place.
  bool commit(SystemError* error);
  /// After a failed commit, which files the failure kept, in words ("the
  /// new output is in PATH"), when it could not leave the path as it was;
  /// empty when the path keeps what it held and nothing else is left.
  const std::string& kept() const { return kept_; }
  /// Whether the new text goes straight into `other`, a file this process
  /// holds open: a target written in place that is that very file.
  bool writes_in_place_to(NativeHandle other) const;

 private:
  /// How the new text takes the target's place, chosen once as it starts.
  enum class Strategy {
    in_place,  // the null device, written as it stands
    replaced,  // a scratch file beside the target, put in its place
  };

  /// What the steps of one commit share, defined beside them.
  struct Commit;

  bool start_in_place(SystemError* error);
  bool start_beside(SystemError* error);
  bool start_marked(NativeHandle file, const std::string& scratch, SystemError* error);
  bool commit_replaced(SystemError* error);
  bool keep_new_file(SystemError* error);
  bool commit_moved(Commit& commit, SystemError* error);
  bool commit_replacing(Commit& commit, SystemError* error);
  bool finish_in_place(Commit& commit);
  bool finish_target_left(Commit& commit, SystemError* error);
  bool finish_neither(Commit& commit, SystemError* error);
  void discard();

  Strategy strategy_ = Strategy::replaced;
  OwnedHandle file_;     // what is written: the scratch file, or the null device
  std::string target_;   // the file to replace
  std::string scratch_;  // the new file's own name, while it has one
  std::string kept_;
};

}  // namespace platform
