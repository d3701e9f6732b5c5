// Starting a program with arguments beyond what the kernel takes: the
// spawn's E2BIG is a result of its own, which the front end words clearly.
#include "spawn_process.h"

#include <gtest/gtest.h>

namespace {

struct LimitCase {
  const char* name;
  std::vector<std::string> arguments;
  int result;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class SpawnLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(SpawnLimitTest, TooLongIsNotAFailedStart) {
  unsigned long exit_code = 99;
  EXPECT_EQ(spawn_process("/bin/true", GetParam().arguments, "/", 1, &exit_code), GetParam().result);
  if (GetParam().result == 0) {
    EXPECT_EQ(exit_code, 0u);
  }
}

// Linux takes no single argument of 128 KiB or more, and at most a quarter of
// the stack limit in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnLimitTest,
    testing::Values(LimitCase{"LongArgumentWithinTheLimit", {"true", std::string(100000, 'x')}, 0},
                    LimitCase{"ArgumentBeyondTheLimit", {"true", std::string(200000, 'x')}, spawn_arguments_too_long},
                    LimitCase{"ArgumentsBeyondTheLimitInAll",
                              std::vector<std::string>(100, std::string(100000, 'x')), spawn_arguments_too_long}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(SpawnProcess, MissingProgramIsAFailedStart) {
  EXPECT_EQ(spawn_process("/nonexistent/program", {"program"}, "/", 1), -1);
}

}  // namespace
