// Starting a program with arguments beyond what the kernel takes: the
// spawn's E2BIG is an outcome of its own, which the front end words clearly.
#include "frontend/run_worker.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using frontend::run_worker;
using frontend::WorkerRun;

namespace {

// The arguments are built when the case runs: made with the table, they
// would cost every test process of this suite their megabytes at start.
struct LimitCase {
  const char* name;
  std::size_t count;
  std::size_t size;
  WorkerRun::Start start;

  std::vector<std::string> arguments() const {
    std::vector<std::string> all{"true"};
    all.resize(count, std::string(size, 'x'));
    return all;
  }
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
  WorkerRun outcome = run("/bin/true", GetParam().arguments());
  EXPECT_EQ(outcome.start, GetParam().start);
  if (GetParam().start == WorkerRun::Start::started) {
    EXPECT_EQ(outcome.exit_code, 0u);
  }
}

// Linux takes no single argument of 128 KiB or more, and at most a quarter of
// the stack limit in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnLimitTest,
    testing::Values(LimitCase{"LongArgumentWithinTheLimit", 2, 100000, WorkerRun::Start::started},
                    LimitCase{"ArgumentBeyondTheLimit", 2, 200000, WorkerRun::Start::arguments_too_long},
                    LimitCase{"ArgumentsBeyondTheLimitInAll", 100, 100000, WorkerRun::Start::arguments_too_long}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(RunWorker, MissingProgramIsAFailedStart) {
  EXPECT_EQ(run("/nonexistent/program", {"program"}).start, WorkerRun::Start::failed);
}

}  // namespace
