#include "url_reading.h"

#include <windows.h>

namespace component_double {

namespace {

bool starts_with_no_case(const std::wstring& text, const wchar_t* start) {
  std::size_t length = std::wcslen(start);
  return text.size() >= length &&
         CompareStringOrdinal(text.c_str(), static_cast<int>(length), start, static_cast<int>(length), TRUE) ==
             CSTR_EQUAL;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string utf8_of(const std::wstring& text) {
  if (text.empty()) return std::string();
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                 nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::wstring text_of_utf8(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
  return text;
}

// Escapes are decoded in the URL's UTF-8 form, so that the octets of one
// character, escaped or not, come together again.
std::wstring percent_decoded(const std::wstring& text) {
  std::string bytes = utf8_of(text), decoded;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    int high = bytes[i] == '%' && i + 2 < bytes.size() ? hex_digit(bytes[i + 1]) : -1;
    int low = high >= 0 ? hex_digit(bytes[i + 2]) : -1;
    if (low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += bytes[i];
    }
  }
  return text_of_utf8(decoded);
}

bool has_drive(const std::wstring& text) { return text.size() >= 2 && text[1] == L':' && iswalpha(text[0]); }

}  // namespace

std::wstring path_of_url(const std::wstring& url) {
  std::wstring rest = url.substr(0, url.find_first_of(L"?#"));
  if (starts_with_no_case(rest, L"file:")) {
    rest.erase(0, 5);
    if (starts_with_no_case(rest, L"///")) {
      rest.erase(0, 3);  // file:///C:/...
    } else if (starts_with_no_case(rest, L"//localhost/")) {
      rest.erase(0, 12);
    }
    // Else file://server/share/...: a share, which keeps its two slashes.
  }
  std::wstring path = percent_decoded(rest);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::wstring resolve_reference(const std::wstring& base, const std::wstring& reference) {
  if (has_drive(reference) || reference.find(L"://") != std::wstring::npos ||
      starts_with_no_case(reference, L"file:") || (!reference.empty() && (reference[0] == L'/' || reference[0] == L'\\')))
    return reference;
  std::wstring directory = base.substr(0, base.find_first_of(L"?#"));
  std::size_t last = directory.find_last_of(L"/\\");
  directory.erase(last == std::wstring::npos ? 0 : last + 1);
  return directory + reference;
}

}  // namespace component_double
