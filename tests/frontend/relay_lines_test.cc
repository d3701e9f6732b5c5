// The relay loop: every line of the report, whole, each ended by a line feed.
#include "relay_report.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace {

struct RelayCase {
  const char* name;
  std::string report;
  std::string printed;
};

void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }

class RelayLinesTest : public testing::TestWithParam<RelayCase> {};

TEST_P(RelayLinesTest, PrintsEveryLineWhole) {
  test_support::TempDir dir;
  test_support::write_file(dir.path() / "report", GetParam().report);
  std::FILE* in = std::fopen(dir.file("report").c_str(), "rb");
  std::FILE* out = std::fopen(dir.file("printed").c_str(), "wb");
  ASSERT_TRUE(in != nullptr && out != nullptr);
  std::size_t lines = relay_lines(in, out);
  std::fclose(in);
  std::fclose(out);
  std::string printed = test_support::read_file(dir.path() / "printed");
  EXPECT_EQ(printed, GetParam().printed);
  EXPECT_EQ(lines, static_cast<std::size_t>(std::count(printed.begin(), printed.end(), '\n')));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelayLinesTest,
    testing::Values(RelayCase{"Empty", "", ""},
                    RelayCase{"CrLfBecomesLineFeed", "a.xml(1):bad\r\n", "a.xml(1):bad\n"},
                    RelayCase{"LastLineWithoutLineEnd", "a\r\nb", "a\nb\n"},
                    RelayCase{"EmptyLinesKept", "a\r\n\r\n", "a\n\n"},
                    RelayCase{"LoneCarriageReturnStays", "a\rb\r\n", "a\rb\n"},
                    RelayCase{"LongLineWhole", std::string(5000, 'y') + "\r\n", std::string(5000, 'y') + "\n"},
                    RelayCase{"NulAndNonAsciiBytesUnchanged", std::string("\xC3\xA9\0\xFF\r\n", 6),
                              std::string("\xC3\xA9\0\xFF\n", 5)}),
    [](const testing::TestParamInfo<RelayCase>& info) { return std::string(info.param.name); });

}  // namespace
