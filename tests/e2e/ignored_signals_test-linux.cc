// A run started with hangups and interrupts ignored (nohup, a script's
// trap '' HUP INT) goes on through them, as xsltproc does: the worker
// leaves the signals its caller ignores ignored while it puts written files
// in place. The signals go to the run's whole process group, many times,
// while it writes.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::write_file;

namespace {

constexpr int chunks = 60;

// Runs its arguments in the background with HUP and INT ignored, and sends
// both to its own process group for as long as the first chunk is in place
// and the last one is not; prints the run's status and how many times it
// sent them.
const char signalling_script[] =
    "trap '' HUP INT\n"
    "( \"$@\" > run.out; echo $? > status.part; mv status.part status ) &\n"
    "sent=0\n"
    "while [ ! -e status ]; do\n"
    "  if [ -e o/c1.txt ] && [ ! -e o/c60.txt ]; then kill -HUP 0; kill -INT 0; sent=$((sent + 1)); fi\n"
    "done\n"
    "wait\n"
    "echo \"$(cat status) $sent\"\n";

std::string chunked_stylesheet() {
  std::string xsl =
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
      "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">\n"
      "<xsl:template match=\"/\">\n";
  for (int i = 1; i <= chunks; ++i) {
    xsl += "<exsl:document href=\"c" + std::to_string(i) + ".txt\" method=\"text\">chunk " + std::to_string(i) +
           "<xsl:for-each select=\"//i\">, <xsl:value-of select=\"position()\"/></xsl:for-each></exsl:document>\n";
  }
  return xsl + "<done/></xsl:template></xsl:stylesheet>\n";
}

struct SignalledRun {
  int status = -1;
  int signals_sent = 0;
  std::string printed;
  int chunks_written = 0;
};

// `command` run from a fresh directory, in a session of its own so that the
// signals reach nothing else.
SignalledRun run_signalled(const std::vector<std::string>& command) {
  test_support::TempDir dir;
  fs::create_directory(dir.path() / "o");
  std::string items;
  for (int i = 0; i < 3000; ++i) items += "<i/>";
  write_file(dir.path() / "doc.xml", "<doc>" + items + "</doc>");
  write_file(dir.path() / "s.xsl", chunked_stylesheet());
  std::vector<std::string> argv = {"setsid", "--wait", "sh", "-c", signalling_script, "sh"};
  argv.insert(argv.end(), command.begin(), command.end());
  auto result = test_support::run_process(argv, dir.path().string());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  SignalledRun run;
  std::istringstream(result.out) >> run.status >> run.signals_sent;
  run.printed = test_support::read_file(dir.path() / "run.out");
  for (int i = 1; i <= chunks; ++i) {
    fs::path chunk = dir.path() / "o" / ("c" + std::to_string(i) + ".txt");
    run.chunks_written += fs::exists(chunk) && test_support::read_file(chunk).rfind("chunk ", 0) == 0 ? 1 : 0;
  }
  return run;
}

TEST(IgnoredSignalsTest, HangupsAndInterruptsThatTheCallerIgnoresEndNoRun) {
  SignalledRun expected = run_signalled({"xsltproc", "-o", "o/out.html", "s.xsl", "doc.xml"});
  EXPECT_EQ(expected.status, 0);
  EXPECT_EQ(expected.chunks_written, chunks);
  EXPECT_GT(expected.signals_sent, 0);

  SignalledRun run = run_signalled({PLENDROW_PATH, "doc.xml", "s.xsl", "o/out.html"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.printed, "");
  EXPECT_EQ(run.chunks_written, chunks);
  // The signals came while the files were put in place.
  EXPECT_GT(run.signals_sent, 0);
  std::cout << "xsltproc: " << expected.signals_sent << " signals sent during its run; plendrow: "
            << run.signals_sent << "\n";
}

}  // namespace
