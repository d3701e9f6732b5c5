#include "platform/directory_lock.h"

#include <windows.h>
#include <sddl.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "directory_lock_name.h"
#include "wide_text.h"

namespace platform {

namespace {

// Calls `get(buffer, size)`, a Windows function that returns the length it
// wrote, or the size it needs when the buffer is too small, or 0 on failure.
template <typename Get>
std::wstring get_text(Get get) {
  std::wstring text(MAX_PATH, L'\0');
  while (true) {
    DWORD length = get(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return std::wstring();
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length);
  }
}

// The path of the directory as the system resolves it, when the directory can
// be opened: a substituted drive, a link or an 8.3 short name then give the
// same path as the long name that they stand for.
std::wstring final_path(const std::wstring& directory) {
  HANDLE handle = CreateFileW(directory.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::wstring();
  std::wstring path = get_text([handle](wchar_t* buffer, DWORD size) {
    return GetFinalPathNameByHandleW(handle, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_NT);
  });
  CloseHandle(handle);
  return path;
}

std::wstring full_path(const std::wstring& directory) {
  return get_text([&directory](wchar_t* buffer, DWORD size) {
    return GetFullPathNameW(directory.c_str(), size, buffer, nullptr);
  });
}

// Names are compared without regard to case, as the file system does.
std::wstring upper_case(const std::wstring& text) {
  if (text.empty()) return text;
  std::wstring upper(text.size(), L'\0');
  int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(),
                             static_cast<int>(text.size()), upper.data(), static_cast<int>(upper.size()),
                             nullptr, nullptr, 0);
  return length == static_cast<int>(text.size()) ? upper : text;
}

// 64-bit FNV-1a over the UTF-16 code units.
std::uint64_t hash(const std::wstring& text) {
  std::uint64_t value = 0xcbf29ce484222325u;
  for (wchar_t c : text) {
    for (int byte = 0; byte < 2; ++byte) {
      value ^= (static_cast<std::uint16_t>(c) >> (8 * byte)) & 0xFFu;
      value *= 0x100000001b3u;
    }
  }
  return value;
}

// The rights a run needs on the lock: to wait for it and to release it.
constexpr DWORD lock_rights = SYNCHRONIZE | MUTEX_MODIFY_STATE;

// Whoever creates the lock lets every user wait on it and release it, so
// that a run of another user, a service or an elevated run can take it
// after this one: the system and administrators may do anything else,
// everyone (WD) only that.
constexpr wchar_t lock_security[] = L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100001;;;WD)";

class SecurityDescriptor {
 public:
  SecurityDescriptor() {
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(lock_security, SDDL_REVISION_1, &descriptor_,
                                                              nullptr))
      descriptor_ = nullptr;
  }
  ~SecurityDescriptor() { LocalFree(descriptor_); }
  SecurityDescriptor(const SecurityDescriptor&) = delete;
  SecurityDescriptor& operator=(const SecurityDescriptor&) = delete;

  // Without the descriptor the mutex gets the creator's default one, which
  // only other runs of the same user may open.
  SECURITY_ATTRIBUTES* attributes() {
    attributes_ = SECURITY_ATTRIBUTES{sizeof attributes_, descriptor_, FALSE};
    return descriptor_ != nullptr ? &attributes_ : nullptr;
  }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

// Creates the mutex `name`, or opens it when another process made it. A
// process that may not create an object there may still open one.
HANDLE open_lock(const std::wstring& name, SECURITY_ATTRIBUTES* attributes) {
  HANDLE mutex = CreateMutexExW(attributes, name.c_str(), 0, lock_rights);
  if (mutex == nullptr && GetLastError() == ERROR_ACCESS_DENIED)
    mutex = OpenMutexW(lock_rights, FALSE, name.c_str());
  return mutex;
}

}  // namespace

// An object name holds no backslash and at most MAX_PATH characters, so the
// path is hashed; directories whose paths collide merely wait for each other.
std::wstring directory_lock_name(const std::string& directory) {
  std::wstring wide = widen(directory);
  std::wstring path = final_path(wide);
  if (path.empty()) path = full_path(wide);
  if (path.empty()) path = wide;
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  wchar_t digits[17];
  std::swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(hash(upper_case(path))));
  return std::wstring(L"plendrow-directory-") + digits;
}

// A named mutex: the system gives it to the next waiter when its holder ends,
// also when the holder dies without releasing it.
//
// Every process that can write the directory's report file must take the
// same lock, in whatever logon session it runs (a service, a scheduled task,
// another user, an elevated run), so the mutex lies in the global namespace.
// A process that can have no global lock at all, such as one in an app
// container, still runs under a lock of its own session's namespace.
bool DirectoryLock::acquire(const std::string& directory) {
  if (handle_ != -1) return true;
  std::wstring name = directory_lock_name(directory);
  SecurityDescriptor security;
  for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
    HANDLE mutex = open_lock(space + name, security.attributes());
    if (mutex == nullptr) continue;
    DWORD result = WaitForSingleObject(mutex, INFINITE);
    // WAIT_ABANDONED: the holder died; the lock is this process's all the
    // same, and the worker empties the report file that the dead run left.
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
      handle_ = reinterpret_cast<std::intptr_t>(mutex);
      return true;
    }
    CloseHandle(mutex);
  }
  return false;
}

DirectoryLock::~DirectoryLock() {
  if (handle_ == -1) return;
  HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

}  // namespace platform
