// UTF-8 text to and from the wide text of the Windows API, for the tests.
#pragma once

#include <string>

namespace test_support {

std::wstring to_wide(const std::string& utf8);
std::string from_wide(const std::wstring& wide);

}  // namespace test_support
