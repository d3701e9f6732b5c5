#include "platform/files.h"

#include <windows.h>

#include <cstdio>

#include "platform/device_names.h"
#include "platform/wide_text.h"

namespace platform {

namespace {

HANDLE handle_of(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

bool write_all(HANDLE file, const char* bytes, std::size_t size, SystemError* error) {
  while (size > 0) {
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr)) {
      *error = last_system_error();
      return false;
    }
    if (written == 0) {
      *error = SystemError{ERROR_WRITE_FAULT};
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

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

// A file whose read-only attribute refuses it for good.
bool is_read_only(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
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

}  // namespace

OutputFile::~OutputFile() {
  if (is_open()) CloseHandle(handle_of(handle_));
}

bool OutputFile::create_regular(const std::string& path, SystemError* error) {
  std::wstring wide = widen(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    *error = SystemError{not_a_regular_file};
    return false;
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = last_system_error();
    return false;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *error = SystemError{not_a_regular_file};
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

bool OutputFile::write(const char* bytes, std::size_t size, SystemError* error) {
  return write_all(handle_of(handle_), bytes, size, error);
}

bool OutputFile::close(SystemError* error) {
  HANDLE file = handle_of(handle_);
  handle_ = -1;
  if (CloseHandle(file)) return true;
  *error = last_system_error();
  return false;
}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::create(const std::string& path, SystemError* error) {
  target_ = path;
  kept_.clear();
  in_place_ = false;
  switch (device_named_by(path)) {
    case DeviceName::null_device: {
      // As /dev/null is on POSIX: written in place, and nothing kept.
      HANDLE device = CreateFileW(L"\\\\.\\NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (device == INVALID_HANDLE_VALUE) {
        *error = last_system_error();
        return false;
      }
      handle_ = reinterpret_cast<std::intptr_t>(device);
      in_place_ = true;
      return true;
    }
    case DeviceName::other_device:
      // A console, a port or a printer is no file to replace.
      *error = SystemError{device_file};
      return false;
    case DeviceName::none:
      break;
  }
  DWORD attributes = GetFileAttributesW(long_form(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = SystemError{ERROR_DIRECTORY};
    return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string scratch = scratch_name(path, attempt);
    // DELETE, to mark it: until commit unmarks it, the new file goes with
    // the handle, and so with a worker that is ended half way.
    HANDLE file = CreateFileW(long_form(scratch).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      if (!set_delete_on_close(file, true)) {
        *error = last_system_error();
        CloseHandle(file);
        DeleteFileW(long_form(scratch).c_str());
        return false;
      }
      handle_ = reinterpret_cast<std::intptr_t>(file);
      scratch_ = scratch;
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  *error = last_system_error();
  return false;
}

bool ReplacementFile::write(const char* bytes, std::size_t size, SystemError* error) {
  return write_all(handle_of(handle_), bytes, size, error);
}

// ReplaceFileW keeps the earlier file's attributes and permissions; a
// target that does not exist yet is simply moved into place. What a failed
// ReplaceFileW leaves is read from the files themselves, which covers each
// of its documented outcomes: nothing moved (ERROR_UNABLE_TO_REMOVE_REPLACED,
// and with a backup name ERROR_UNABLE_TO_MOVE_REPLACEMENT), the earlier file
// moved to the backup's name and the new one still under its own
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2), and, as without a backup name, the
// earlier file gone and the new one under its own. The new file is never
// deleted unless the path holds the earlier output again.
// Every target but NUL is replaced through a new file here, and no path
// names an inherited pipe's handle, so nothing written in place can be the
// report channel.
bool ReplacementFile::writes_in_place_to(std::intptr_t) const { return false; }

bool ReplacementFile::commit(SystemError* error) {
  HANDLE file = handle_of(handle_);
  if (in_place_) {
    handle_ = -1;
    if (CloseHandle(file)) return true;
    *error = last_system_error();
    return false;
  }
  // Kept from here on: ReplaceFileW opens the new file itself, with no
  // sharing, so it must be unmarked and closed first. A worker ended from
  // here until the file is in place (a moment, or the wait for a held
  // target) leaves it beside the target.
  if (!set_delete_on_close(file, false)) {
    *error = last_system_error();
    return false;  // discard() closes it, and the file goes
  }
  handle_ = -1;
  if (!CloseHandle(file)) {
    *error = last_system_error();
    return false;
  }
  std::wstring scratch = long_form(scratch_);
  std::wstring target = long_form(target_);
  Patience patience;
  DWORD failure = 0;
  if (!exists(target)) {
    if (!move_into_place(scratch, target, &patience, &failure)) {
      *error = SystemError{static_cast<int>(failure)};
      return false;
    }
    scratch_.clear();
    return true;
  }
  std::string backup_path = backup_name(target_);
  std::wstring backup = long_form(backup_path);
  while (true) {
    if (ReplaceFileW(target.c_str(), scratch.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
      remove_backup(backup);
      scratch_.clear();
      return true;
    }
    failure = GetLastError();
    bool new_file_stays = exists(scratch);
    if (!new_file_stays && exists(target)) {  // in place after all
      remove_backup(backup);
      scratch_.clear();
      return true;
    }
    if (new_file_stays && !exists(target)) break;
    if (!new_file_stays) {  // neither: only the backup can hold anything
      *error = SystemError{static_cast<int>(failure)};
      scratch_.clear();
      if (exists(backup)) kept_ = "the earlier output is in " + backup_path;
      return false;
    }
    // Nothing moved: the earlier file is in place, and the new one beside it.
    if (exists(backup)) DeleteFileW(backup.c_str());
    bool lasting = !is_passing(failure) || (failure == ERROR_ACCESS_DENIED && is_read_only(target));
    if (lasting || !patience.wait()) {
      *error = SystemError{static_cast<int>(failure)};
      return false;
    }
  }
  // The earlier file has left the path: the new one takes it, or else the
  // earlier one comes back; whatever stays is named.
  if (move_into_place(scratch, target, &patience, &failure)) {
    remove_backup(backup);
    scratch_.clear();
    return true;
  }
  *error = SystemError{static_cast<int>(failure)};
  bool has_backup = exists(backup);
  if (has_backup && MoveFileExW(backup.c_str(), target.c_str(), 0)) return false;  // as it was
  kept_ = "the new output is in " + scratch_;
  if (has_backup) kept_ += ", the earlier one in " + backup_path;
  scratch_.clear();  // kept, not discarded
  return false;
}

void ReplacementFile::discard() {
  if (handle_ != -1) CloseHandle(handle_of(handle_));
  handle_ = -1;
  if (!scratch_.empty()) {
    DeleteFileW(long_form(scratch_).c_str());
  }
  scratch_.clear();
}

}  // namespace platform
