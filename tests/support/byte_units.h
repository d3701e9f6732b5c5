// Bytes as wide-text units and back, one unit a byte, for tests of code that
// reads wide text but looks only at its ASCII characters.
#pragma once

#include <string>
#include <vector>

namespace test_support {

inline std::wstring units_of(const std::string& bytes) {
  std::wstring units;
  for (char c : bytes) units += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return units;
}

inline std::string bytes_of(const std::wstring& units) {
  std::string bytes;
  for (wchar_t c : units) bytes += static_cast<char>(c);
  return bytes;
}

inline std::vector<std::string> bytes_of(const std::vector<std::wstring>& texts) {
  std::vector<std::string> result;
  for (const std::wstring& text : texts) result.push_back(bytes_of(text));
  return result;
}

}  // namespace test_support
