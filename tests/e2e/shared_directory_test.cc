// Runs of the real programs at once in one current directory, one for each
// processor: each prints exactly its own outcome, and none leaves a file of
// its own there. (That they overlap rather than take turns is shown with
// stand-in workers that wait for each other, in frontend_e2e_test.cc.)
#include <gtest/gtest.h>

#include "front_end_cases.h"
#include "temp_dir.h"
#include "test_process.h"

using test_support::read_file;
using test_support::write_file;

namespace {

constexpr int rounds = 3;

TEST(SharedDirectoryTest, RunsAtOnceInOneDirectoryEachGetTheirOwnOutcome) {
  const int runs_at_once = front_end_cases::runs_at_once();
  test_support::TempDir work;
  write_file(work.path() / "style.xsl",
             "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
             "<xsl:output method='text'/>"
             "<xsl:template match='/'><xsl:value-of select='/doc'/></xsl:template>"
             "</xsl:stylesheet>");
  for (int i = 0; i < runs_at_once; ++i) {
    std::string name = std::to_string(i);
    // Odd runs fail: their source breaks off at line i + 2.
    write_file(work.path() / ("source" + name + ".xml"),
               i % 2 == 0 ? "<doc>value " + name + "</doc>"
                          : "<doc>\n" + std::string(i, '\n') + "<open></doc>");
  }
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::unique_ptr<test_support::StartedProcess>> started;
    for (int i = 0; i < runs_at_once; ++i) {
      std::string name = std::to_string(i);
      started.push_back(test_support::start_process(
          {PLENDROW_PATH, "source" + name + ".xml", "style.xsl", "out" + name + ".txt"},
          work.path().string()));
    }
    for (int i = 0; i < runs_at_once; ++i) {
      std::string name = std::to_string(i);
      auto result = test_support::finish_process(std::move(started[i]));
      SCOPED_TRACE("round " + std::to_string(round) + ", run " + name);
      EXPECT_EQ(result.exit_code, 0);
      EXPECT_EQ(result.err, "");
      if (i % 2 == 0) {
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(read_file(work.path() / ("out" + name + ".txt")), "value " + name + "\r\n");
      } else {
        std::string own_line_start = "source" + name + ".xml(" + std::to_string(i + 2) + "):";
        EXPECT_EQ(result.out.rfind(own_line_start, 0), 0u) << result.out;
        EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
        EXPECT_FALSE(std::filesystem::exists(work.path() / ("out" + name + ".txt")));
      }
    }
    EXPECT_FALSE(std::filesystem::exists(work.path() / "plendrow.tmp"));
  }
}

}  // namespace
