// The relay loop: every line of the report, whole, each ended by a line feed.
#include "frontend/relay_report.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "front_end_cases.h"
#include "temp_dir.h"

namespace {

using front_end_cases::RelayCase;

class RelayLinesTest : public testing::TestWithParam<RelayCase> {};

TEST_P(RelayLinesTest, PrintsEveryLineWhole) {
  test_support::TempDir dir;
  test_support::write_file(dir.path() / "report", GetParam().report);
  // Both files are opened in binary mode, so that no line end is translated and the comparison
  // sees the very bytes relayed.
  std::FILE* in = std::fopen(dir.file("report").c_str(), "rb");
  std::FILE* out = std::fopen(dir.file("printed").c_str(), "wb");
  ASSERT_TRUE(in != nullptr && out != nullptr);
  std::size_t lines = frontend::relay_lines(in, out);
  std::fclose(in);
  // Closing flushes what is still buffered; read before this, the printed file could be cut short.
  std::fclose(out);
  std::string printed = test_support::read_file(dir.path() / "printed");
  EXPECT_EQ(printed, GetParam().printed);
  // The returned count must match the line feeds written, not those read, as a last line may come
  // without one.
  EXPECT_EQ(lines, static_cast<std::size_t>(std::count(printed.begin(), printed.end(), '\n')));
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayLinesTest, testing::ValuesIn(front_end_cases::relay_cases()),
                         [](const testing::TestParamInfo<RelayCase>& info) { return std::string(info.param.name); });

}  // namespace
