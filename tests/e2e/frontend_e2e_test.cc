// The front end run for real, against stand-in workers: shell scripts named
// zemblat placed beside a copy of the built plendrow.
#include <filesystem>

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_process;
using test_support::write_file;
using test_support::write_script;

namespace {

class FrontEndTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin_);
    fs::create_directories(work_);
    fs::copy_file(PLENDROW_PATH, plendrow_);
  }

  void install_worker(const std::string& body) { write_script(bin_ / "zemblat", body); }

  test_support::ProcessResult run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{plendrow_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, work_.string());
  }

  bool in_work(const std::string& name) const { return fs::exists(work_ / name); }

  test_support::TempDir root_;
  fs::path bin_ = root_.path() / "bin";
  fs::path work_ = root_.path() / "work";
  fs::path plendrow_ = bin_ / "plendrow";
};

// Records how the worker was started, and succeeds.
const char* const recording_worker =
    "printf '%s\\n' \"$@\" > args.txt\n"
    "pwd > cwd.txt\n"
    ": > plendrow.tmp\n";

TEST_F(FrontEndTest, FewerThanThreeArgumentsPrintUsageAndStartNothing) {
  install_worker(recording_worker);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"a.xml"}, {"a.xml", "b.xsl"}}) {
    auto result = run(args);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "plendrow xml xsl html [name=value ...]\n");
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(fs::is_empty(work_)) << "a worker ran or a file was touched";
  }
}

TEST_F(FrontEndTest, WorkerGetsTheThreePathsAndTheCurrentDirectory) {
  install_worker(recording_worker);
  auto result = run({"a.xml", "b.xsl", "c.html", "ignored"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read_file(work_ / "args.txt"), "a.xml\nb.xsl\nc.html\n");
  EXPECT_EQ(fs::path(read_file(work_ / "cwd.txt").substr(0, read_file(work_ / "cwd.txt").size() - 1)),
            fs::canonical(work_));
  EXPECT_FALSE(in_work("plendrow.tmp"));
}

TEST_F(FrontEndTest, PathsWithBlanksQuotesAndBackslashesArriveIntact) {
  install_worker(recording_worker);
  auto result = run({"my file.xml", "say \"hi\".xsl", "dir\\ out\\"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(read_file(work_ / "args.txt"), "my file.xml\nsay \"hi\".xsl\ndir\\ out\\\n");
  result = run({"", "\tb", "c"});
  EXPECT_EQ(read_file(work_ / "args.txt"), "\n\tb\nc\n");
}

TEST_F(FrontEndTest, ParametersFollowThePathsAsGivenAndOtherArgumentsAreDropped) {
  install_worker(recording_worker);
  auto result = run({"a.xml", "b.xsl", "c.html", "loose", "a=1", "b=", "=x", "c=d=e \"f'\\", "other"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "args.txt"), "a.xml\nb.xsl\nc.html\na=1\nb=\n=x\nc=d=e \"f'\\\n");
}

TEST_F(FrontEndTest, ParameterSetTwiceStopsTheRunBeforeAnythingIsTouched) {
  install_worker(recording_worker);
  write_file(work_ / "plendrow.tmp", "left from an earlier run\r\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"a.xml", "b.xsl", "c.html", "a=1", "b=2", "a=3"},
        {"a.xml", "b.xsl", "c.html", "a=", "a="}}) {
    auto result = run(args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "can't use " + args.back() + ": the parameter a is already set\n");
    EXPECT_FALSE(in_work("args.txt")) << "the worker ran";
    EXPECT_EQ(read_file(work_ / "plendrow.tmp"), "left from an earlier run\r\n");
  }
}

TEST_F(FrontEndTest, MissingWorkerCannotExecuteAndPrintsNoEarlierReport) {
  write_file(work_ / "plendrow.tmp", "left from an earlier run\r\n");
  auto result = run({"a.xml", "b.xsl", "c.html"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "can't execute zemblat\n");
  // Another run's report is removed before the worker starts.
  EXPECT_FALSE(in_work("plendrow.tmp"));
}

TEST_F(FrontEndTest, WorkerThatIsNotExecutableCannotExecute) {
  write_file(bin_ / "zemblat", "not a program");
  auto result = run({"a.xml", "b.xsl", "c.html"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "can't execute zemblat\n");
}

TEST_F(FrontEndTest, WorkerLeavingNoReportCannotOpen) {
  install_worker("exit 0\n");
  auto result = run({"a.xml", "b.xsl", "c.html"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "can't open plendrow.tmp\n");
}

TEST_F(FrontEndTest, WorkerEndingAbnormallyWithoutReportLineIsAFailure) {
  struct Case {
    const char* body;
    const char* message;
  };
  for (const Case& c : {Case{": > plendrow.tmp\nkill -KILL $$\n", "(exit code 137)"},
                        Case{": > plendrow.tmp\nexit 3\n", "(exit code 3)"}}) {
    install_worker(c.body);
    auto result = run({"a.xml", "b.xsl", "c.html"});
    EXPECT_EQ(result.exit_code, 1) << c.body;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("zemblat ended abnormally ") + c.message + "\n");
  }
}

TEST_F(FrontEndTest, ReportLinesOfAWorkerEndingAbnormallyAreRelayedWithStatusOne) {
  install_worker("printf 'a.xml(1):bad\\r\\n' > plendrow.tmp\nexit 1\n");
  auto result = run({"a.xml", "b.xsl", "c.html"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "a.xml(1):bad\n");
  EXPECT_EQ(result.err, "zemblat ended abnormally (exit code 1)\n");
}

TEST_F(FrontEndTest, WorkerIsFoundBesideTheExecutableNotInTheCurrentDirectory) {
  install_worker("echo beside > found.txt\n: > plendrow.tmp\n");
  write_script(work_ / "zemblat", "echo planted > found.txt\n: > plendrow.tmp\n");
  auto result = run_process({"plendrow", "a.xml", "b.xsl", "c.html"}, work_.string(),
                            {"PATH=" + bin_.string() + ":/usr/bin:/bin"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "found.txt"), "beside\n");

  fs::path links = root_.path() / "links";
  fs::create_directories(links);
  fs::create_symlink(plendrow_, links / "plendrow");
  fs::remove(work_ / "found.txt");
  result = run_process({(links / "plendrow").string(), "a.xml", "b.xsl", "c.html"}, work_.string());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "found.txt"), "beside\n");
}

struct RelayCase {
  const char* name;
  std::string report;
  std::string printed;
};

void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }

class ReportRelayTest : public FrontEndTest, public testing::WithParamInterface<RelayCase> {};

TEST_P(ReportRelayTest, PrintsTheReportAndDeletesIt) {
  write_file(root_.path() / "report", GetParam().report);
  install_worker("cat '" + (root_.path() / "report").string() + "' > plendrow.tmp\n");
  auto result = run({"a.xml", "b.xsl", "c.html"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, GetParam().printed);
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(in_work("plendrow.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportRelayTest,
    testing::Values(
        RelayCase{"Empty", "", ""},
        RelayCase{"OneLine", "b.xsl(12):bad element\r\n", "b.xsl(12):bad element\n"},
        RelayCase{"ReasonEndingInLineEnd", "a.xml(0):reason\r\n\r\n", "a.xml(0):reason\n\n"},
        RelayCase{"ReasonOverSeveralLines", "a.xml(2):one\r\ntwo\r\n", "a.xml(2):one\ntwo\n"},
        RelayCase{"LastLineWithoutLineEnd", "a.xml(-1):x", "a.xml(-1):x\n"},
        RelayCase{"LoneCarriageReturnStays", "a\rb\r\n\r", "a\rb\n\r\n"},
        RelayCase{"LineFeedOnly", "a\nb\n", "a\nb\n"},
        RelayCase{"Exactly999Bytes", std::string(999, 'x') + "\r\n", std::string(999, 'x') + "\n"},
        RelayCase{"LongLineStaysWhole", std::string(100000, 'y') + "\r\n", std::string(100000, 'y') + "\n"},
        RelayCase{"NonAsciiAndNulBytesUnchanged",
                  std::string("caf\xC3\xA9 \xFF\xFE(1):\0x\r\n", 16),
                  std::string("caf\xC3\xA9 \xFF\xFE(1):\0x\n", 15)}),
    [](const testing::TestParamInfo<RelayCase>& info) { return std::string(info.param.name); });

}  // namespace
