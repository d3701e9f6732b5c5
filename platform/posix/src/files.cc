/*
 * Carries out Windows file and path calls with POSIX ones. CreateFileW wraps a descriptor in a
 * HandleObject; GetFileType and WriteFile look it up by kind before using the descriptor, and
 * CloseHandle releases both. When a call fails, the last error holds the reason.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "handle_object.h"

using posix_handles::HandleObject;

namespace {

// Copies `text` in the Windows way: the length without the terminator when it
// fits, else the size needed including it.
DWORD copy_out(const std::string& text, DWORD size, LPSTR buffer) {
  // The >= leaves room for the terminator: "/tmp" with size 4 returns 5 and writes nothing, with
  // size 5 it is copied and returns 4.
  if (buffer == nullptr || text.size() >= size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

BOOL unlink_path(const char* path) {
  if (unlink(path) == 0) return TRUE;
  posix_handles::set_last_error_from_errno(errno);
  return FALSE;
}

}  // namespace

DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  std::vector<char> buffer(256);
  // ERANGE means that the path did not fit, so the buffer doubles until it does; any other error
  // ends the call.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      posix_handles::set_last_error_from_errno(errno);
      return 0;
    }
    buffer.resize(buffer.size() * 2);
  }
  return copy_out(buffer.data(), nBufferLength, lpBuffer);
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  // Only the running program's own path can be asked for. A size of 0 must stop here, as nSize - 1
  // below would wrap round.
  if (hModule != nullptr || nSize == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<char> buffer(256);
  ssize_t length;
  // readlink cuts a long path without saying so and adds no terminator. A result that fills the
  // buffer may therefore be incomplete, and is read again into one twice as large.
  while ((length = readlink("/proc/self/exe", buffer.data(), buffer.size())) ==
         static_cast<ssize_t>(buffer.size())) {
    buffer.resize(buffer.size() * 2);
  }
  if (length < 0) {
    posix_handles::set_last_error_from_errno(errno);
    return 0;
  }
  // Like Windows: a name that does not fit is cut, terminated, and the full
  // buffer size returned with ERROR_INSUFFICIENT_BUFFER.
  std::size_t copied = std::min<std::size_t>(static_cast<std::size_t>(length), nSize - 1);
  // A path of 10 bytes with nSize 8 copies 7, puts the terminator at index 7 and returns 8.
  std::memcpy(lpFilename, buffer.data(), copied);
  lpFilename[copied] = '\0';
  if (copied < static_cast<std::size_t>(length)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(copied);
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) { return unlink_path(lpFileName); }

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) { return unlink_path(lpFileName); }

HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD,
                          LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD,
                          HANDLE) {
  // Just one combination is supported: write access to a file that is created or emptied. Others
  // are refused before anything on disk is touched.
  if (dwDesiredAccess != GENERIC_WRITE || dwCreationDisposition != CREATE_ALWAYS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor out of programs started by CreateProcessA while the file is
    // open.
    fd = open(lpFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) {
    posix_handles::set_last_error_from_errno(errno);
    return INVALID_HANDLE_VALUE;
  }
  // From here the object owns the descriptor, until CloseHandle.
  auto* file = new HandleObject{HandleObject::Kind::file};
  file->fd = fd;
  return posix_handles::make_handle(file);
}

DWORD WINAPI GetFileType(HANDLE hFile) {
  HandleObject* file = posix_handles::object_of(hFile, HandleObject::Kind::file);
  struct stat status;
  if (file == nullptr || fstat(file->fd, &status) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FILE_TYPE_UNKNOWN;
  }
  // FILE_TYPE_UNKNOWN is also the answer for a valid file of another type, so the cleared error is
  // what tells that from a failure.
  SetLastError(ERROR_SUCCESS);
  if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

BOOL WINAPI WriteFile(HANDLE hFile, const void* lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED) {
  HandleObject* file = posix_handles::object_of(hFile, HandleObject::Kind::file);
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const char* bytes = static_cast<const char*>(lpBuffer);
  DWORD written = 0;
  // write may take less than asked: if 60 of 100 bytes go first, the next call starts at byte 60
  // with 40 left. A count of 0 succeeds without a call.
  while (written < nNumberOfBytesToWrite) {
    ssize_t n = write(file->fd, bytes + written, nNumberOfBytesToWrite - written);
    if (n == -1 && errno == EINTR) continue;
    if (n == -1) {
      posix_handles::set_last_error_from_errno(errno);
      // The caller still learns how many bytes went out before the failure.
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = written;
      return FALSE;
    }
    written += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = written;
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  if (hObject == nullptr || hObject == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* object = static_cast<HandleObject*>(hObject);
  BOOL result = TRUE;
  // A file's close can report a write that failed late (a full disk, a
  // network file system), so its result counts.
  if (object->kind == HandleObject::Kind::file && close(object->fd) != 0) {
    posix_handles::set_last_error_from_errno(errno);
    result = FALSE;
  }
  // Freed even when close failed, so the handle must not be used again whatever the result.
  // Process and thread objects hold no descriptor, and only their memory is released.
  delete object;
  return result;
}
