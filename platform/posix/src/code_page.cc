/*
 * Implements the Windows text conversion calls where wide and narrow strings are both plain char
 * text. Both directions run through copy_text, which checks the input, works out its length and
 * then reports the size needed or copies.
 */
#include <cstring>

#include <windows.h>

namespace {

bool known_code_page(UINT code_page) { return code_page == CP_ACP || code_page == CP_UTF8; }

// Wide text and the code page are both UTF-8 here, so conversion is a copy.
int copy_text(UINT code_page, const char* from, int from_length, char* to, int to_size) {
  if (!known_code_page(code_page) || from == nullptr || from_length == 0 || to_size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A negative length means terminated text, and the terminator counts: "abc" gives 4 with -1, but
  // 3 with a length of 3, and then no terminator is written.
  std::size_t length = from_length < 0 ? std::strlen(from) + 1 : static_cast<std::size_t>(from_length);
  // A size of 0 only asks for the length, so `to` may be null here.
  if (to_size == 0) return static_cast<int>(length);
  if (length > static_cast<std::size_t>(to_size)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(to, from, length);
  return static_cast<int>(length);
}

}  // namespace

UINT WINAPI GetACP() { return CP_UTF8; }

BOOL WINAPI IsDBCSLeadByte(BYTE) { return FALSE; }

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD, LPCCH lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
  return copy_text(CodePage, lpMultiByteStr, cbMultiByte, lpWideCharStr, cchWideChar);
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD, LPCWCH lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCCH,
                               LPBOOL lpUsedDefaultChar) {
  if (lpUsedDefaultChar) *lpUsedDefaultChar = FALSE;
  return copy_text(CodePage, lpWideCharStr, cchWideChar, lpMultiByteStr, cbMultiByte);
}
