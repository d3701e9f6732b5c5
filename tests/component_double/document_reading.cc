#include "document_reading.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "url_reading.h"

namespace component_double {

namespace {

bool read_file(const std::wstring& path, std::string* bytes) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::wstring text_of_utf8(std::string bytes) {
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  if (bytes.empty()) return std::wstring();
  int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
  return text;
}

}  // namespace

LoadedDocument read_document(const std::wstring& url) {
  LoadedDocument document;
  std::string bytes;
  if (!read_file(path_of_url(url), &bytes)) {
    document.reason = L"The system cannot locate the object specified.\r\n";
    return document;
  }
  std::wstring text = text_of_utf8(bytes);
  std::size_t error = text.find(L"<<");
  if (error != std::wstring::npos) {
    document.line = 1 + static_cast<long>(std::count(text.begin(), text.begin() + error, L'\n'));
    document.reason = L"A name was started with an invalid character.\r\n";
    return document;
  }
  document.loaded = true;
  document.text = std::move(text);
  return document;
}

std::wstring string_value(const std::wstring& text) {
  std::wstring value;
  bool in_markup = false;
  for (wchar_t c : text) {
    if (c == L'<') {
      in_markup = true;
    } else if (c == L'>' && in_markup) {
      in_markup = false;
    } else if (!in_markup) {
      value += c;
    }
  }
  return value;
}

}  // namespace component_double
