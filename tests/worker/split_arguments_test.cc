// The worker reads its paths back from the command line that the front end
// quotes; plain text splits on blanks and tabs alone.
#include "worker/split_arguments.h"

#include <gtest/gtest.h>

#include "byte_units.h"

using worker::all_tokens;
using worker::split_arguments;
using worker::text_after_program_name;

namespace {

using Tokens = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string text;
  Tokens tokens;  // element 0 included
  int max_args = 10;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitArgumentsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitArgumentsTest, GivesTheTokensAfterAnEmptyElementZero) {
  std::wstring text = test_support::units_of(GetParam().text);
  EXPECT_EQ(test_support::bytes_of(split_arguments(text, GetParam().max_args)), GetParam().tokens);
}

const std::string twelve_words = "w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12";

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitArgumentsTest,
    testing::Values(
        SplitCase{"BlanksAndTabSeparate", "a.xml  b.xsl\tc.html", {"", "a.xml", "b.xsl", "c.html"}},
        SplitCase{"EmptyText", "", {""}},
        SplitCase{"BlanksAndTabsOnly", " \t  \t", {""}},
        SplitCase{"SeparatorsAtBothEnds", "\t a b \t", {"", "a", "b"}},
        SplitCase{"TwelveWordsGiveTheFirstTen", twelve_words,
                  {"", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10"}},
        SplitCase{"ScanStopsAtTheTokenPastTheLimit", "a b \"c d", {"", "a", "b"}, 2},
        SplitCase{"FiveTokensAllKept", "a b c d e", {"", "a", "b", "c", "d", "e"}},
        SplitCase{"AllTokensTakesEveryOne", twelve_words + " \"w 13\"",
                  {"", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10", "w11", "w12", "w 13"},
                  all_tokens},
        SplitCase{"NoTokensAtAll", "a b", {""}, 0},
        SplitCase{"QuotedPathWithBlank", "\"my file.xml\" b", {"", "my file.xml", "b"}},
        SplitCase{"QuotedTab", "\"a\tb\"", {"", "a\tb"}},
        SplitCase{"QuotedEmptyIsAToken", "\"\" b \"\"", {"", "", "b", ""}},
        SplitCase{"QuotesJoinParts", "a\"b c\"d", {"", "ab cd"}},
        SplitCase{"EscapedQuote", "say\\\"hi", {"", "say\"hi"}},
        SplitCase{"EscapedQuoteInsideQuotes", "\"say \\\"hi\\\"\"", {"", "say \"hi\""}},
        SplitCase{"EvenBackslashesBeforeQuote", "\"dir\\\\\" b", {"", "dir\\", "b"}},
        SplitCase{"OddBackslashesBeforeQuote", "a\\\\\\\"b", {"", "a\\\"b"}},
        SplitCase{"BackslashesElsewhereStay", "C:\\dir\\a.xml dir\\", {"", "C:\\dir\\a.xml", "dir\\"}},
        SplitCase{"UnclosedQuoteRunsToTheEnd", "\"a b", {"", "a b"}},
        SplitCase{"NonAsciiAndInvalidBytesPass", "caf\xC3\xA9 \xFF\xFE", {"", "caf\xC3\xA9", "\xFF\xFE"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

struct ProgramNameCase {
  const char* name;
  std::string command_line;
  std::string rest;
};

void PrintTo(const ProgramNameCase& c, std::ostream* os) { *os << c.name; }

class ProgramNameTest : public testing::TestWithParam<ProgramNameCase> {};

TEST_P(ProgramNameTest, TextAfterTheNameReachesTheScanUnchanged) {
  std::wstring command_line = test_support::units_of(GetParam().command_line);
  EXPECT_EQ(test_support::bytes_of(text_after_program_name(command_line.c_str())), GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramNameTest,
    testing::Values(ProgramNameCase{"Plain", "zemblat a b", " a b"},
                    ProgramNameCase{"TabAfterName", "zemblat\ta", "\ta"},
                    ProgramNameCase{"QuotedNameWithBlank", "\"my dir/zemblat\" a", " a"},
                    ProgramNameCase{"NameOnly", "zemblat", ""},
                    ProgramNameCase{"UnclosedQuotedName", "\"zemblat a", ""}),
    [](const testing::TestParamInfo<ProgramNameCase>& info) { return std::string(info.param.name); });

}  // namespace
