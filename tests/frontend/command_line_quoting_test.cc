// The Windows worker command line: what the front end quotes, the worker's
// split_arguments reads back unchanged.
#include "frontend/command_line_quoting.h"

#include <gtest/gtest.h>

#include "byte_units.h"
#include "worker/split_arguments.h"

namespace {

// One argument and the exact text it must take in the line. The quoted field holds the outer
// quotes too when there are any, so a plain argument has the same text in both.
struct QuotingCase {
  const char* name;
  std::string argument;
  std::string quoted;
};

void PrintTo(const QuotingCase& c, std::ostream* os) { *os << c.name; }

class CommandLineQuotingTest : public testing::TestWithParam<QuotingCase> {};

TEST_P(CommandLineQuotingTest, QuotesOnlyWhatNeedsIt) {
  const QuotingCase& c = GetParam();
  // The neighbours need no quoting, so comparing the whole line also shows that they stay bare and
  // that one blank parts the arguments.
  EXPECT_EQ(frontend::join_command_line({"zemblat", c.argument, "b.xsl", "c.html"}),
            "zemblat " + c.quoted + " b.xsl c.html");
}

TEST_P(CommandLineQuotingTest, ReadsBackUnchanged) {
  const QuotingCase& c = GetParam();
  // The case sits before c.html, so a quote left open or closed too early would also spoil the
  // argument after it.
  std::string line = frontend::join_command_line({"zemblat", "a.xml", c.argument, "c.html"});
  std::wstring units = test_support::units_of(line);
  std::vector<std::string> args =
      test_support::bytes_of(worker::split_arguments(worker::text_after_program_name(units.c_str())));
  // The list starts with an empty string in the program name's place, because the splitter is
  // given only the text after zemblat.
  EXPECT_EQ(args, (std::vector<std::string>{"", "a.xml", c.argument, "c.html"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineQuotingTest,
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
