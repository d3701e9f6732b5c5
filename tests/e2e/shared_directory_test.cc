// Runs of the real programs at once in one current directory, one for each
// processor: each prints exactly its own outcome, and none leaves a file of
// its own there; a directory that one of them made and removed again is
// made again by another that writes there. (That they overlap rather than take turns is shown with
// stand-in workers that wait for each other, in frontend_e2e_test.cc.)
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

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

// Runs of a parallel build share the output's directory that the first of
// them made: when the one that made it fails and removes it again, the
// others make it again when they come to write there.
struct RemovedDirectoryCase {
  const char* name;
  std::string stylesheet;
  std::string written;  // what man/page.txt must hold
};

void PrintTo(const RemovedDirectoryCase& c, std::ostream* os) { *os << c.name; }

class RemovedDirectoryTest : public testing::TestWithParam<RemovedDirectoryCase> {};

TEST_P(RemovedDirectoryTest, IsMadeAgainByTheRunThatWritesThere) {
  test_support::TempDir work;
  // Long enough to parse that the directory can go before the run writes.
  std::string source = "<doc>";
  for (int i = 0; i < 2000000; ++i) source += "<e>x</e>";
  write_file(work.path() / "doc.xml", source + "</doc>");
  write_file(work.path() / "style.xsl", GetParam().stylesheet);
  auto started = test_support::start_process({PLENDROW_PATH, "doc.xml", "style.xsl", "man/page.txt"},
                                             work.path().string());
  // As the run that made it and failed would: it is empty, and goes.
  const std::filesystem::path man = work.path() / "man";
  for (int wait = 0; wait < 20000 && !std::filesystem::exists(man); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  bool removed = rmdir(man.c_str()) == 0;
  auto result = test_support::finish_process(std::move(started));
  ASSERT_TRUE(removed) << "the run wrote in man/ before it could be removed";
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read_file(man / "page.txt"), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemovedDirectoryTest,
    testing::Values(
        RemovedDirectoryCase{"TheOutput",
                             "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                             "<xsl:output method='text'/>"
                             "<xsl:template match='/'><xsl:value-of select='count(//e)'/></xsl:template>"
                             "</xsl:stylesheet>",
                             "2000000\r\n"},
        RemovedDirectoryCase{"APageUnderTheOutputsName",
                             "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                             "xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'>"
                             "<xsl:template match='/'><exsl:document href='page.txt' method='text'>"
                             "<xsl:value-of select='count(//e)'/></exsl:document></xsl:template>"
                             "</xsl:stylesheet>",
                             "2000000"},
        RemovedDirectoryCase{"AnotherPageBeside",
                             "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                             "xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'>"
                             "<xsl:output method='text'/><xsl:template match='/'>"
                             "<exsl:document href='other.txt' method='text'>other</exsl:document>"
                             "<xsl:value-of select='count(//e)'/></xsl:template></xsl:stylesheet>",
                             "2000000\r\n"}),
    [](const testing::TestParamInfo<RemovedDirectoryCase>& info) { return std::string(info.param.name); });

}  // namespace
