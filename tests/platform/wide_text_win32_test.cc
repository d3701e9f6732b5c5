// The conversions between the programs' 8-bit text and the wide text of the
// W API, which every Windows file goes through.
#include "platform/wide_text.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// With its separator at the end, as GetFullPathNameW joins a relative path
// to it ("GetFullPathNameW function").
std::wstring current_directory() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring directory(size, L'\0');
  directory.resize(GetCurrentDirectoryW(size, directory.data()));
  if (!directory.empty() && directory.back() != L'\\') directory += L'\\';
  return directory;
}

TEST(WideText, TakesJustTheGivenPartOfTheTextBothWays) {
  EXPECT_EQ(platform::widen(""), L"");
  EXPECT_EQ(platform::narrow(L""), "");
  EXPECT_EQ(platform::widen({"doc 1.xml and more", 9}), L"doc 1.xml");
  EXPECT_EQ(platform::narrow({L"doc 1.xml and more", 9}), "doc 1.xml");
  EXPECT_EQ(platform::narrow(platform::widen("a=b \"c\"\t\\d")), "a=b \"c\"\t\\d");
}

TEST(FullPath, IsARelativePathBeneathTheCurrentDirectoryHoweverLong) {
  std::wstring deep;
  for (int i = 0; i < 100; ++i) deep += L"directory\\";
  deep += L"name.xml";
  ASSERT_GT(deep.size(), 3u * MAX_PATH);  // past the first buffer, which must grow
  EXPECT_EQ(platform::full_path(L"name.xml"), current_directory() + L"name.xml");
  EXPECT_EQ(platform::full_path(deep), current_directory() + deep);
}

// The one failure, whoever asks: the caller decides what stands in for it.
TEST(FullPath, IsNothingForAPathTheSystemCannotMakeAbsolute) {
  EXPECT_EQ(platform::full_path(L""), std::nullopt);
}

}  // namespace
