// Starting a program with arguments beyond what the kernel takes: the
// spawn's E2BIG is an outcome of its own, which the front end words clearly.
#include "run_worker.h"

#include <gtest/gtest.h>

namespace {

struct LimitCase {
  const char* name;
  std::vector<std::string> arguments;
  WorkerRun::Start start;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class SpawnLimitTest : public testing::TestWithParam<LimitCase> {};

WorkerRun run(const std::string& program, const std::vector<std::string>& arguments) {
  protocol::ReportPipe report;
  platform::SystemError error;
  EXPECT_TRUE(report.open(&error));
  return run_worker(program, arguments, report, [](std::FILE*) {});
}

TEST_P(SpawnLimitTest, TooLongIsNotAFailedStart) {
  WorkerRun outcome = run("/bin/true", GetParam().arguments);
  EXPECT_EQ(outcome.start, GetParam().start);
  if (GetParam().start == WorkerRun::Start::started) {
    EXPECT_EQ(outcome.exit_code, 0u);
  }
}

// Linux takes no single argument of 128 KiB or more, and at most a quarter of
// the stack limit in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnLimitTest,
    testing::Values(LimitCase{"LongArgumentWithinTheLimit", {"true", std::string(100000, 'x')}, WorkerRun::Start::started},
                    LimitCase{"ArgumentBeyondTheLimit", {"true", std::string(200000, 'x')},
                              WorkerRun::Start::arguments_too_long},
                    LimitCase{"ArgumentsBeyondTheLimitInAll", std::vector<std::string>(100, std::string(100000, 'x')),
                              WorkerRun::Start::arguments_too_long}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(RunWorker, MissingProgramIsAFailedStart) {
  EXPECT_EQ(run("/nonexistent/program", {"program"}).start, WorkerRun::Start::failed);
}

}  // namespace
