/*
 * Checks the command line built from three arguments behind the fixed program name zemblat. One
 * table of cases drives both tests: the first compares the exact text, with the case as the first
 * argument, and the second splits the line again and compares the list, with the case in the
 * middle. Together they show that quotes appear only where needed and that no argument is changed
 * by them.
 */
#include "worker_command_line.h"

#include <gtest/gtest.h>

#include "command_line_split.h"

namespace {

struct QuotingCase {
  const char* name;
  std::string argument;
  std::string quoted;
};

void PrintTo(const QuotingCase& c, std::ostream* os) { *os << c.name; }

class WorkerCommandLineTest : public testing::TestWithParam<QuotingCase> {};

TEST_P(WorkerCommandLineTest, QuotesOnlyWhatNeedsIt) {
  const QuotingCase& c = GetParam();
  EXPECT_EQ(build_worker_command_line(c.argument, "b.xsl", "c.html"),
            "zemblat " + c.quoted + " b.xsl c.html");
}

TEST_P(WorkerCommandLineTest, ReadsBackUnchanged) {
  const QuotingCase& c = GetParam();
  std::vector<std::string> args =
      test_support::split_command_line(build_worker_command_line("a.xml", c.argument, "c.html"));
  // Here the whole line is split, so the program name comes back as the first element.
  EXPECT_EQ(args, (std::vector<std::string>{"zemblat", "a.xml", c.argument, "c.html"}));
}

// An empty argument must become a pair of quotes, or it would vanish and c.html would move up a
// place. In a b\c the blank calls for quotes, but the backslash stays single because no quote
// follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerCommandLineTest,
    testing::Values(QuotingCase{"Plain", "a.xml", "a.xml"},
                    QuotingCase{"PlainBackslashes", "C:\\dir\\a.xml", "C:\\dir\\a.xml"},
                    QuotingCase{"TrailingBackslashWithoutBlank", "dir\\", "dir\\"},
                    QuotingCase{"Empty", "", "\"\""},
                    QuotingCase{"Blank", "my file.xml", "\"my file.xml\""},
                    QuotingCase{"Tab", "a\tb", "\"a\tb\""},
                    QuotingCase{"Quote", "say\"hi", "\"say\\\"hi\""},
                    QuotingCase{"BackslashBeforeQuote", "a\\\"b", "\"a\\\\\\\"b\""},
                    QuotingCase{"TrailingBackslashWithBlank", "my dir\\", "\"my dir\\\\\""},
                    QuotingCase{"InnerBackslashesStay", "a b\\c", "\"a b\\c\""},
                    QuotingCase{"NonAscii", "caf\xC3\xA9 \xE6\x96\x87.xml",
                                "\"caf\xC3\xA9 \xE6\x96\x87.xml\""}),
    [](const testing::TestParamInfo<QuotingCase>& info) { return std::string(info.param.name); });

}  // namespace
