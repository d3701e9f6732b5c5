#include "com/file_url.h"

#include "platform/wide_text.h"

namespace worker::engine {

namespace {

bool starts_with(const std::wstring& text, const wchar_t* start) { return text.rfind(start, 0) == 0; }

bool stays(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
         c == L'.' || c == L'_' || c == L'~' || c == L':';
}

// Characters beyond ASCII stay as they are, as in an IRI: the component reads
// them as the characters they are, where it would read escaped UTF-8 octets
// in the system code page, or, as Wine's does, not at all.
void append_escaped(std::wstring* url, const std::wstring& path) {
  static const wchar_t hex[] = L"0123456789ABCDEF";
  for (wchar_t c : path) {
    if (c == L'\\' || c == L'/') {
      *url += L'/';
    } else if (c >= 0x80 || stays(c)) {
      *url += c;
    } else {
      *url += L'%';
      *url += hex[(c >> 4) & 0xF];
      *url += hex[c & 0xF];
    }
  }
}

}  // namespace

std::wstring file_url(const std::wstring& path) {
  std::wstring full = platform::full_path(path).value_or(std::wstring());
  if (full.empty()) return full;
  // The long-path forms name the same files as the plain ones.
  if (starts_with(full, L"\\\\?\\UNC\\")) {
    full.erase(2, 6);
  } else if (starts_with(full, L"\\\\?\\") || starts_with(full, L"\\\\.\\")) {
    full.erase(0, 4);
  }
  std::wstring url;
  if (starts_with(full, L"\\\\")) {
    url = L"file://";  // and the share's server
    append_escaped(&url, full.substr(2));
  } else {
    url = L"file:///";
    append_escaped(&url, full);
  }
  return url;
}

}  // namespace worker::engine
