// Writing through a call that takes a first part each time, as WriteConsoleW
// may: the rest follows from where it stopped, and after a failure the
// caller learns how much was written, so that nothing is written twice.
#include "frontend/write_in_parts.h"

#include <string>

#include <gtest/gtest.h>

using frontend::write_in_parts;

namespace {

struct PartsCase {
  const char* name;
  std::size_t per_call;    // the most that one call takes
  int calls_that_succeed;  // after these, a call fails
  std::size_t expected;    // what write_in_parts says was written
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

class WriteInPartsTest : public testing::TestWithParam<PartsCase> {};

TEST_P(WriteInPartsTest, WritesEachUnitOnceAndSaysHowMany) {
  const std::u16string text = u"path(3):reason\r\n";
  const PartsCase& c = GetParam();
  std::u16string shown;
  int calls = 0;
  std::size_t written = write_in_parts(text.data(), text.size(), [&](const char16_t* part, std::size_t count) {
    if (calls++ == c.calls_that_succeed) return std::size_t{0};
    std::size_t taken = count < c.per_call ? count : c.per_call;
    shown.append(part, taken);
    return taken;
  });
  EXPECT_EQ(written, c.expected);
  EXPECT_EQ(shown, text.substr(0, c.expected)) << "each unit once, in order";
}

const PartsCase cases[] = {
    {"AllAtOnce", 100, 1, 16},
    {"InPartsOfFive", 5, 100, 16},
    {"OneAtATime", 1, 100, 16},
    {"FailsAtOnce", 100, 0, 0},
    {"FailsAfterTwoParts", 5, 2, 10},
    {"FailsOnTheLastPart", 5, 3, 15},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriteInPartsTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<PartsCase>& info) { return std::string(info.param.name); });

TEST(WriteInParts, EmptyTextCallsNothing) {
  int calls = 0;
  EXPECT_EQ(write_in_parts(u"", 0, [&](const char16_t*, std::size_t) { return ++calls, std::size_t{1}; }), 0u);
  EXPECT_EQ(calls, 0);
}

}  // namespace
