// The POSIX layer carries a command line to a new process as arguments and
// rebuilds it there; both directions must agree with the Windows rules.
#include "command_line.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string line;
  Args args;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class CommandLineSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplitTest, SplitsByWindowsRules) {
  EXPECT_EQ(posix_command_line::split(GetParam().line), GetParam().args);
}

// Starts from the expected arguments, not from the line, so join may quote in its own way as long
// as split undoes it. For {"z", "", "c"} join has to write something for the empty argument:
// blanks alone would read back as two arguments.
TEST_P(CommandLineSplitTest, JoinReadsBackTheSameArguments) {
  const Args& args = GetParam().args;
  EXPECT_EQ(posix_command_line::split(posix_command_line::join(args)), args);
}

// Read the lines without the C++ escapes. BackslashesBeforeQuote is z "a\\" b: the pair before the
// quote becomes one backslash and the quote still closes the argument. In BackslashesElsewhere no
// quote follows, so each backslash stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineSplitTest,
    testing::Values(
        SplitCase{"Plain", "zemblat a b c", {"zemblat", "a", "b", "c"}},
        SplitCase{"RunsOfBlanksAndTabs", "zemblat  a\t b \t", {"zemblat", "a", "b"}},
        SplitCase{"NameOnly", "zemblat", {"zemblat"}},
        SplitCase{"QuotedName", "\"my dir\\zemblat\" a", {"my dir\\zemblat", "a"}},
        SplitCase{"QuotedArgument", "z \"a b\" c", {"z", "a b", "c"}},
        SplitCase{"EmptyArgument", "z \"\" c", {"z", "", "c"}},
        SplitCase{"EscapedQuote", "z a\\\"b", {"z", "a\"b"}},
        SplitCase{"BackslashesBeforeQuote", "z \"a\\\\\" b", {"z", "a\\", "b"}},
        SplitCase{"BackslashesElsewhere", "z a\\\\b\\", {"z", "a\\\\b\\"}},
        SplitCase{"DoubledQuoteInsideQuotes", "z \"a\"\"b\"", {"z", "a\"b"}},
        SplitCase{"QuotesJoinParts", "z a\"b c\"d", {"z", "ab cd"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

}  // namespace
