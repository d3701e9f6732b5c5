#include "platform/replacement_file.h"

#include <windows.h>

#include "file_writes.h"
#include "platform/device_names.h"
#include "platform/wide_text.h"

namespace platform {

namespace {

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A name beside `target` that nothing has yet.
std::string scratch_name(const std::string& target, int attempt) {
  return target + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) +
         ".plendrow-new";
}

// Where ReplaceFileW keeps the earlier file until the new one is in place, so
// that a replacement that fails half way leaves it at a known name.
std::string backup_name(const std::string& target) {
  for (int attempt = 0;; ++attempt) {
    std::string name = target + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) +
                       ".plendrow-old";
    if (!exists(long_form(name)) || attempt == 99) return name;
  }
}

// Marks the open file to be deleted once its handle is closed, or unmarks
// it ("FILE_DISPOSITION_INFO structure"): the system closes the handle of a
// process that dies, so a marked file never outlives the worker.
bool set_delete_on_close(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// What a reserved device name in the last component of `path` stands for.
DeviceName device_named_by(const std::string& path) {
  std::wstring wide = widen(path);
  return windows_device_name(std::u16string(wide.begin(), wide.end()));
}

// Errors that another program holding one of the files causes for a
// moment: a virus scanner, an indexer, a browser showing the page. Nothing
// has moved when ReplaceFileW gives them.
bool is_passing(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// How long a replacement waits for the files to be let go of before its
// error stands, and the longest pause between two tries.
constexpr ULONGLONG patience_ms = 3000;
constexpr DWORD longest_pause_ms = 200;

class Patience {
 public:
  Patience() : deadline_(GetTickCount64() + patience_ms) {}
  // Waits a little longer each time; false once the time is up.
  bool wait() {
    if (GetTickCount64() >= deadline_) return false;
    Sleep(pause_);
    pause_ = pause_ * 2 > longest_pause_ms ? longest_pause_ms : pause_ * 2;
    return true;
  }

 private:
  ULONGLONG deadline_;
  DWORD pause_ = 10;
};

// Whether the file at `path` exists and has `attribute`.
bool has_attribute(const std::wstring& path, DWORD attribute) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute) != 0;
}

// Whether `error` refuses the replacement for good, so that waiting is of
// no use; a target whose read-only attribute refuses it does.
bool is_lasting(DWORD error, const std::wstring& target) {
  return !is_passing(error) || (error == ERROR_ACCESS_DENIED && has_attribute(target, FILE_ATTRIBUTE_READONLY));
}

// Moves `from` to the free name `to`, waiting while another program holds it.
bool move_into_place(const std::wstring& from, const std::wstring& to, Patience* patience, DWORD* error) {
  while (true) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    *error = GetLastError();
    if (!is_passing(*error) || !patience->wait()) return false;
  }
}

// Removes the earlier file once the new one stands in its place; one that
// stays is the earlier output under the backup's name, never a loss. A
// deletion that succeeds may only be pending while another program holds
// the file open (with FILE_SHARE_DELETE), which is as good as done.
void remove_backup(const std::wstring& backup) {
  Patience patience;
  while (!DeleteFileW(backup.c_str())) {
    if (!is_passing(GetLastError()) || !patience.wait()) return;
  }
}

// What one ReplaceFileW left. It is read from the files themselves, which
// covers each of its documented outcomes: nothing moved
// (ERROR_UNABLE_TO_REMOVE_REPLACED, and with a backup name
// ERROR_UNABLE_TO_MOVE_REPLACEMENT), the earlier file moved to the backup's
// name and the new one still under its own
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2), and, as without a backup name, the
// earlier file gone and the new one under its own.
enum class Replaced {
  in_place,       // the new file has the target's name
  nothing_moved,  // the earlier file is in place, and the new one beside it
  target_left,    // the earlier file has left the path; the new one has its own name
  neither,        // neither file has its name
};

Replaced replace_once(const std::wstring& target, const std::wstring& scratch, const std::wstring& backup,
                      DWORD* failure) {
  if (ReplaceFileW(target.c_str(), scratch.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                   nullptr)) {
    return Replaced::in_place;
  }
  *failure = GetLastError();
  bool new_file_stays = exists(scratch);
  if (!new_file_stays && exists(target)) return Replaced::in_place;  // in place after all
  if (new_file_stays && !exists(target)) return Replaced::target_left;
  return new_file_stays ? Replaced::nothing_moved : Replaced::neither;
}

}  // namespace

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::create(const std::string& path, SystemError* error) {
  target_ = path;
  kept_.clear();
  strategy_ = Strategy::replaced;
  switch (device_named_by(path)) {
    case DeviceName::null_device:
      return start_in_place(error);
    case DeviceName::other_device:
      // A console, a port or a printer is no file to replace.
      *error = SystemError{device_file};
      return false;
    case DeviceName::none:
      break;
  }
  if (has_attribute(long_form(path), FILE_ATTRIBUTE_DIRECTORY)) {
    *error = SystemError{ERROR_DIRECTORY};
    return false;
  }
  return start_beside(error);
}

// The null device, as /dev/null is on POSIX: written in place, and nothing
// kept.
bool ReplacementFile::start_in_place(SystemError* error) {
  HANDLE device = CreateFileW(L"\\\\.\\NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    *error = last_system_error();
    return false;
  }
  file_.reset(device);
  strategy_ = Strategy::in_place;
  return true;
}

// The new file goes beside the target, under a name that nothing has yet.
bool ReplacementFile::start_beside(SystemError* error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string scratch = scratch_name(target_, attempt);
    // DELETE, to mark it: until commit unmarks it, the new file goes with
    // the handle, and so with a worker that is ended half way.
    HANDLE file = CreateFileW(long_form(scratch).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return start_marked(file, scratch, error);
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  *error = last_system_error();
  return false;
}

// Takes the new file `scratch`, open as `file`, once it is marked to go
// with its handle; one that cannot be marked goes at once.
bool ReplacementFile::start_marked(NativeHandle file, const std::string& scratch, SystemError* error) {
  if (!set_delete_on_close(file, true)) {
    *error = last_system_error();
    CloseHandle(file);
    DeleteFileW(long_form(scratch).c_str());
    return false;
  }
  file_.reset(file);
  scratch_ = scratch;
  return true;
}

bool ReplacementFile::write(const char* bytes, std::size_t size, SystemError* error) {
  return write_all(file_.get(), bytes, size, error);
}

// Every target but NUL is replaced through a new file here, and no path
// names an inherited pipe's handle, so nothing written in place can be the
// report channel.
bool ReplacementFile::writes_in_place_to(NativeHandle) const { return false; }

bool ReplacementFile::commit(SystemError* error) {
  switch (strategy_) {
    case Strategy::in_place:
      return file_.close(error);
    case Strategy::replaced:
      return commit_replaced(error);
  }
  return false;
}

// What the steps of one commit share: the files' names, each made long
// once, the one wait that the steps take between them, and the error that
// the last step met.
struct ReplacementFile::Commit {
  std::wstring scratch;
  std::wstring target;
  std::string backup_path;  // named once the target is known to exist
  std::wstring backup;
  Patience patience;
  DWORD failure = 0;
};

// ReplaceFileW keeps the earlier file's attributes and permissions; a
// target that does not exist yet is simply moved into place. The new file
// is never deleted unless the path holds the earlier output again.
bool ReplacementFile::commit_replaced(SystemError* error) {
  if (!keep_new_file(error)) return false;
  // Braces, so that the names are made long in this order, before the wait
  // starts.
  Commit commit{long_form(scratch_), long_form(target_), {}, {}, {}, 0};
  if (!exists(commit.target)) return commit_moved(commit, error);
  return commit_replacing(commit, error);
}

// Kept from here on: ReplaceFileW opens the new file itself, with no
// sharing, so it must be unmarked and closed first. A worker ended from
// here until the file is in place (a moment, or the wait for a held
// target) leaves it beside the target.
bool ReplacementFile::keep_new_file(SystemError* error) {
  if (!set_delete_on_close(file_.get(), false)) {
    *error = last_system_error();
    return false;  // discard() closes it, and the file goes
  }
  return file_.close(error);
}

// With no earlier file to keep, the new one takes the free name.
bool ReplacementFile::commit_moved(Commit& commit, SystemError* error) {
  if (!move_into_place(commit.scratch, commit.target, &commit.patience, &commit.failure)) {
    *error = SystemError{static_cast<int>(commit.failure)};
    return false;
  }
  scratch_.clear();
  return true;
}

// While nothing has moved, ReplaceFileW is tried again: another program
// may hold one of the files only for a moment. Once a try has moved
// anything, what it left decides the rest.
bool ReplacementFile::commit_replacing(Commit& commit, SystemError* error) {
  commit.backup_path = backup_name(target_);
  commit.backup = long_form(commit.backup_path);
  while (true) {
    switch (replace_once(commit.target, commit.scratch, commit.backup, &commit.failure)) {
      case Replaced::in_place:
        return finish_in_place(commit);
      case Replaced::target_left:
        return finish_target_left(commit, error);
      case Replaced::neither:
        return finish_neither(commit, error);
      case Replaced::nothing_moved:
        break;
    }
    // Nothing moved: the earlier file is in place, and the new one beside it.
    if (exists(commit.backup)) DeleteFileW(commit.backup.c_str());
    if (is_lasting(commit.failure, commit.target) || !commit.patience.wait()) {
      *error = SystemError{static_cast<int>(commit.failure)};
      return false;
    }
  }
}

// The new file stands in the target's place: it stays, and the earlier
// one goes.
bool ReplacementFile::finish_in_place(Commit& commit) {
  remove_backup(commit.backup);
  scratch_.clear();
  return true;
}

// The earlier file has left the path: the new one takes it, or else the
// earlier one comes back; whatever stays is named.
bool ReplacementFile::finish_target_left(Commit& commit, SystemError* error) {
  if (move_into_place(commit.scratch, commit.target, &commit.patience, &commit.failure)) {
    return finish_in_place(commit);
  }
  *error = SystemError{static_cast<int>(commit.failure)};
  bool has_backup = exists(commit.backup);
  if (has_backup && MoveFileExW(commit.backup.c_str(), commit.target.c_str(), 0)) return false;  // as it was
  kept_ = "the new output is in " + scratch_;
  if (has_backup) kept_ += ", the earlier one in " + commit.backup_path;
  scratch_.clear();  // kept, not discarded
  return false;
}

// Neither file has its name: only the backup can hold anything.
bool ReplacementFile::finish_neither(Commit& commit, SystemError* error) {
  *error = SystemError{static_cast<int>(commit.failure)};
  scratch_.clear();
  if (exists(commit.backup)) kept_ = "the earlier output is in " + commit.backup_path;
  return false;
}

void ReplacementFile::discard() {
  file_.reset();
  if (!scratch_.empty()) {
    DeleteFileW(long_form(scratch_).c_str());
  }
  scratch_.clear();
}

}  // namespace platform
