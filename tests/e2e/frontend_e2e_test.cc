// The front end run for real, against stand-in workers: shell scripts named
// zemblat placed beside a copy of the built plendrow. A stand-in writes its
// report into the channel that its environment names.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "front_end_cases.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_process;
using test_support::write_file;
using test_support::write_script;

namespace {

// The stand-in's shell command that writes the printf format `format` (and
// its arguments) into the report channel.
std::string report(const std::string& format) {
  // The format goes into the command unquoted, so a caller brings its own shell quotes and may put
  // printf's arguments in the same string. A doubled backslash in the C++ literal reaches printf
  // as an escape: '\\r\\n' there becomes a carriage return and a newline in the report.
  return "printf " + format + " >&\"$PLENDROW_REPORT_CHANNEL\"\n";
}

// Records how the worker was started, and succeeds.
const char* const recording_worker =
    "printf '%s\\n' \"$@\" > args.txt\n"
    "pwd > cwd.txt\n"
    "[ -p /dev/fd/\"$PLENDROW_REPORT_CHANNEL\" ] && echo pipe > channel.txt\n";

// GoogleTest builds a new fixture for every test, so each one has its own root, with the
// executables in bin_ and the current directory of the runs in work_. Keeping them apart lets a
// test take any unexpected entry in work_ as something a run left there.
class FrontEndTest : public testing::Test {
 protected:
  // No worker is installed here: a test that skips install_worker runs the front end with nothing
  // beside it.
  void SetUp() override {
    fs::create_directories(bin_);
    fs::create_directories(work_);
    fs::copy_file(PLENDROW_PATH, plendrow_);
  }

  void install_worker(const std::string& body) { write_script(bin_ / "zemblat", body); }

  // The first argument is the full path of the copy in bin_, while the process starts in work_, so
  // the worker's directory and the current directory differ in every run made this way.
  test_support::ProcessResult run(const std::vector<std::string>& args,
                                  const std::vector<std::string>& environment = {}) {
    std::vector<std::string> argv{plendrow_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, work_.string(), environment);
  }

  bool in_work(const std::string& name) const { return fs::exists(work_ / name); }

  // Members are initialised in the order they are declared, and each path below is built from one
  // above it, so root_ has to stay first and bin_ before plendrow_.
  test_support::TempDir root_;
  fs::path bin_ = root_.path() / "bin";
  fs::path work_ = root_.path() / "work";
  fs::path plendrow_ = bin_ / "plendrow";
};

using front_end_cases::ArgumentsCase;

class TooFewArgumentsTest : public FrontEndTest, public testing::WithParamInterface<ArgumentsCase> {};

TEST_P(TooFewArgumentsTest, PrintUsageAndStartNothing) {
  // This worker would leave args.txt and cwd.txt in work_, which is why an empty directory
  // afterwards shows that it never started.
  install_worker(recording_worker);
  auto result = run(GetParam().arguments);
  // Printing the usage line counts as success, unlike a refused option or parameter, which ends
  // with 1.
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "plendrow xml xsl html [name=value ...]\n");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(fs::is_empty(work_)) << "a worker ran or a file was touched";
}

// The case's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TooFewArgumentsTest, testing::ValuesIn(front_end_cases::too_few_arguments()),
                         [](const testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

class PathsPassedTest : public FrontEndTest, public testing::WithParamInterface<ArgumentsCase> {};

TEST_P(PathsPassedTest, ReachTheWorkerIntactWithTheCurrentDirectoryAndAPipe) {
  install_worker(recording_worker);
  auto result = run(GetParam().arguments);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  std::string expected;
  // The worker's printf repeats its format for each argument, giving one line apiece. A path split
  // at a space would show up as two lines.
  for (const std::string& path : GetParam().arguments) expected += path + "\n";
  EXPECT_EQ(read_file(work_ / "args.txt"), expected);
  std::string cwd = read_file(work_ / "cwd.txt");
  // The newline that pwd prints is cut off first. If the file were empty, the length would wrap
  // round to the largest value and substr would return an empty string, so the comparison fails
  // without throwing.
  EXPECT_EQ(fs::path(cwd.substr(0, cwd.size() - 1)), fs::canonical(work_));
  EXPECT_EQ(read_file(work_ / "channel.txt"), "pipe\n");
  // The worker's own three files are removed so that anything still in work_ must come from
  // elsewhere in the run.
  for (const char* name : {"args.txt", "cwd.txt", "channel.txt"}) fs::remove(work_ / name);
  EXPECT_TRUE(fs::is_empty(work_)) << "the run left a file of its own";
}

INSTANTIATE_TEST_SUITE_P(Cases, PathsPassedTest, testing::ValuesIn(front_end_cases::paths_passed_intact()),
                         [](const testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

TEST_F(FrontEndTest, ArgumentsAfterTheThirdAreNotPassed) {
  install_worker(recording_worker);
  auto result = run({"a.xml", "b.xsl", "c.html", "ignored"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "args.txt"), "a.xml\nb.xsl\nc.html\n");
}

TEST_F(FrontEndTest, ParametersFollowThePathsAsGivenAndOtherArgumentsAreDropped) {
  install_worker(recording_worker);
  // "loose" and "other" hold no equals sign and are dropped. An empty value (b=) and an empty name
  // (=x) still count as parameters, and the one with a space, both kinds of quote and a final
  // backslash must arrive as a single unchanged argument.
  auto result = run({"a.xml", "b.xsl", "c.html", "loose", "a=1", "b=", "=x", "c=d=e \"f'\\", "other"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "args.txt"), "a.xml\nb.xsl\nc.html\na=1\nb=\n=x\nc=d=e \"f'\\\n");
}

// The worker reads each search path as one --path=VALUE argument, after the
// paths and before the parameters, whichever form it was given in.
TEST_F(FrontEndTest, SearchPathsArePassedInOneForm) {
  install_worker(recording_worker);
  // The bare --path takes the next argument whole, space and colon included, so it becomes
  // --path=a b:c. Both search paths keep their order and move ahead of x=1, although x=1 was given
  // first.
  auto result = run({"a.xml", "b.xsl", "c.html", "x=1", "--path", "a b:c", "loose", "--path=d", "y="});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "args.txt"), "a.xml\nb.xsl\nc.html\n--path=a b:c\n--path=d\nx=1\ny=\n");
}

TEST_F(FrontEndTest, UnknownOptionStopsTheRunBeforeAnythingIsTouched) {
  install_worker(recording_worker);
  write_file(work_ / "plendrow.tmp", "left from an earlier run\r\n");
  // --output=x also has the name=value shape, so this checks that the leading dashes make it an
  // option and not a parameter to pass on.
  auto result = run({"a.xml", "b.xsl", "c.html", "a=1", "--output=x"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "can't use --output=x: plendrow has no option --output\n");
  EXPECT_FALSE(in_work("args.txt")) << "the worker ran";
  EXPECT_EQ(read_file(work_ / "plendrow.tmp"), "left from an earlier run\r\n");
}

TEST_F(FrontEndTest, ParameterSetTwiceStopsTheRunBeforeAnythingIsTouched) {
  install_worker(recording_worker);
  write_file(work_ / "plendrow.tmp", "left from an earlier run\r\n");
  // The first list repeats a with another value and another parameter in between; the second
  // repeats it with the same empty value. Either way the later setting is refused, and it is the
  // last argument, which the message quotes: "can't use a=3".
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

// A run the worker refuses (two parameters that its stylesheet makes one)
// ends with 1 and the worker's own words on standard error, and nothing more.
TEST_F(FrontEndTest, RunTheWorkerRefusesEndsWithOneAndItsMessage) {
  // Status 2 marks a refusal: the front end turns it into 1 and adds no line about an abnormal
  // end, as it does for statuses 1 and 3.
  install_worker("echo \"can't use b:q=2: the parameter b:q is already set as a:q\" >&2\nexit 2\n");
  auto result = run({"a.xml", "b.xsl", "c.html", "a:q=1", "b:q=2"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "can't use b:q=2: the parameter b:q is already set as a:q\n");
}

TEST_F(FrontEndTest, MissingOrUnrunnableWorkerCannotExecute) {
  auto result = run({"a.xml", "b.xsl", "c.html"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "can't execute zemblat\n");
  // Now a file of the right name exists, but it is plain text and not a script. The message must
  // be the same as when there is no file.
  write_file(bin_ / "zemblat", "not a program");
  result = run({"a.xml", "b.xsl", "c.html"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "can't execute zemblat\n");
  EXPECT_TRUE(fs::is_empty(work_));
}

TEST_F(FrontEndTest, WorkerEndingAbnormallyIsAFailureWithItsLinesPrinted) {
  struct Case {
    std::string body;
    std::string out;
    const char* message;
  };
  // A worker killed by a signal is reported as 128 plus the signal's number, so SIGKILL (9) gives
  // 137. The last case writes a report line before failing, and that line must still be printed,
  // with its carriage return gone.
  for (const Case& c : {Case{"kill -KILL $$\n", "", "(exit code 137)"}, Case{"exit 3\n", "", "(exit code 3)"},
                        Case{report("'a.xml(1):bad\\r\\n'") + "exit 1\n", "a.xml(1):bad\n", "(exit code 1)"}}) {
    install_worker(c.body);
    auto result = run({"a.xml", "b.xsl", "c.html"});
    EXPECT_EQ(result.exit_code, 1) << c.body;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, std::string("zemblat ended abnormally ") + c.message + "\n");
  }
}

TEST_F(FrontEndTest, WorkerIsFoundBesideTheExecutableNotInTheCurrentDirectory) {
  install_worker("echo beside > found.txt\n");
  write_script(work_ / "zemblat", "echo planted > found.txt\n");
  // Started by its bare name, the front end gets no directory in its first argument, so it can't
  // find bin_ from that alone. Falling back on the current directory would run the planted script.
  auto result = run_process({"plendrow", "a.xml", "b.xsl", "c.html"}, work_.string(),
                            {"PATH=" + bin_.string() + ":/usr/bin:/bin"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "found.txt"), "beside\n");

  fs::path links = root_.path() / "links";
  fs::create_directories(links);
  // There is no worker beside the link, so it is found only if the link is followed to the real
  // executable in bin_.
  fs::create_symlink(plendrow_, links / "plendrow");
  // Without this, the last check could read what the first run wrote.
  fs::remove(work_ / "found.txt");
  result = run_process({(links / "plendrow").string(), "a.xml", "b.xsl", "c.html"}, work_.string());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "found.txt"), "beside\n");
}

// A backslash in a POSIX file name is an ordinary byte.
TEST_F(FrontEndTest, WorkerIsFoundBesideAFrontEndWithBackslashesInItsPath) {
  // The backslash stands in the file's own name, inside a directory's name, and at the end of one.
  // Taken as a separator in plen\drow, it would send the search to a directory places/plen that
  // doesn't exist.
  for (const char* place : {"plen\\drow", "to\\ols/plendrow", "C:\\bin\\/plendrow"}) {
    SCOPED_TRACE(place);
    fs::path front_end = root_.path() / "places" / place;
    fs::create_directories(front_end.parent_path());
    fs::copy_file(PLENDROW_PATH, front_end);
    write_script(front_end.parent_path() / "zemblat", "echo beside > found.txt\n");
    auto result = run_process({front_end.string(), "a.xml", "b.xsl", "c.html"}, work_.string());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_file(work_ / "found.txt"), "beside\n");
    // The next place must not find a worker left by this one.
    fs::remove_all(root_.path() / "places");
    fs::remove(work_ / "found.txt");
  }
}

using front_end_cases::RelayCase;

class ReportRelayTest : public FrontEndTest, public testing::WithParamInterface<RelayCase> {};

TEST_P(ReportRelayTest, PrintsTheReport) {
  // The report goes through a file and cat, so neither the shell nor printf interprets its bytes,
  // and the file sits outside work_, which has to end up empty.
  write_file(root_.path() / "report", GetParam().report);
  install_worker("cat '" + (root_.path() / "report").string() + "' >&\"$PLENDROW_REPORT_CHANNEL\"\n");
  auto result = run({"a.xml", "b.xsl", "c.html"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, GetParam().printed);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(fs::is_empty(work_));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportRelayTest, testing::ValuesIn(front_end_cases::relay_cases()),
                         [](const testing::TestParamInfo<RelayCase>& info) { return std::string(info.param.name); });

// Each worker says it has arrived at the gate and waits there until the
// gate opens, which the test does once every run's worker has arrived: runs
// that took turns would never all arrive. The bound on that wait is only
// there to end a failing test.
int arrivals_at(const fs::path& gate) {
  int arrived = 0;
  // Finding the prefix at position 0 means the name starts with it, so the file "open" isn't
  // counted.
  for (const fs::directory_entry& entry : fs::directory_iterator(gate))
    arrived += entry.path().filename().string().rfind("arrived-", 0) == 0;
  return arrived;
}

TEST_F(FrontEndTest, RunsInOneDirectoryOverlapAndEachPrintsItsOwnReport) {
  fs::path gate = root_.path() / "gate";
  fs::create_directories(gate);
  // The shell's process id gives each worker an arrival file of its own. The report carries the
  // worker's first argument, so the run given run3.xml must print run3.xml(0):own and no other
  // line.
  install_worker(": > '" + gate.string() + "'/arrived-$$\n"
                 "until [ -e '" + gate.string() + "/open' ]; do sleep 0.01; done\n" +
                 report("'%s(0):own\\r\\n' \"$1\""));
  const int runs = front_end_cases::runs_at_once();
  std::vector<std::unique_ptr<test_support::StartedProcess>> started;
  for (int i = 0; i < runs; ++i) {
    started.push_back(test_support::start_process(
        {plendrow_.string(), "run" + std::to_string(i) + ".xml", "b.xsl", "c.html"}, work_.string()));
  }
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (arrivals_at(gate) < runs && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // This check doesn't end the test when it fails: the gate must still be opened below, or the
  // workers that did arrive would go on looping.
  EXPECT_EQ(arrivals_at(gate), runs) << "the runs did not all run at once";
  // Looked at while the workers are still held at the gate, so a file that exists only during a
  // run would be seen too; the check at the end covers what is left afterwards.
  EXPECT_TRUE(fs::is_empty(work_)) << "a run made a file in the current directory";
  // The gate has to open before any run is finished, since no worker ends until this file exists.
  write_file(gate / "open", "");
  for (int i = 0; i < runs; ++i) {
    auto result = test_support::finish_process(std::move(started[i]));
    EXPECT_EQ(result.exit_code, 0) << "run " << i << ": " << result.err;
    EXPECT_EQ(result.out, "run" + std::to_string(i) + ".xml(0):own\n") << "run " << i;
  }
  EXPECT_TRUE(fs::is_empty(work_));
}

}  // namespace
