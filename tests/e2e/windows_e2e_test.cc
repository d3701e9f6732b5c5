// The Windows front end run for real, against a stand-in worker: a Windows
// program named zemblat.exe placed beside a copy of the built plendrow.exe,
// which records how it was started and leaves the report that the test asks
// for (see stand_in_worker_win32.cc). These are the front end's cases that the
// real worker cannot show: the exact command line it is given, what it
// inherits, reports of any form, a worker that fails, and workers held at
// once.
// The usage line, a missing worker and the real work are in
// windows_worker_e2e_test.cc.
//
// Paths are UTF-8 text; the programs' application manifest makes UTF-8 their
// system code page, so the front end's 8-bit paths carry any character.
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include "built_programs_win32.h"
#include "command_line_split.h"
#include "console_process_win32.h"
#include "front_end_cases.h"
#include "platform/owned_handle.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_process;
using test_support::write_file;

namespace {

// The character that makes these paths non-ASCII: U+6587, outside every
// Western code page, so that any conversion to one would turn it into '?'.
const std::string cjk = "\xE6\x96\x87";

std::string text(const fs::path& path) { return path.u8string(); }

class WindowsFrontEndTest : public testing::Test {
 protected:
  void SetUp() override { place("bin", "work"); }

  // Puts the front end into `bin_name` and makes `work_name` the directory it
  // runs in, both inside the test's directory.
  void place(const std::string& bin_name, const std::string& work_name) {
    bin_ = root_.path() / fs::u8path(bin_name);
    work_ = root_.path() / fs::u8path(work_name);
    fs::create_directories(bin_);
    fs::create_directories(work_);
    fs::create_directories(record_);
    fs::copy_file(test_support::beside_test("plendrow.exe"), bin_ / "plendrow.exe", fs::copy_options::overwrite_existing);
  }

  void install_worker(const fs::path& directory) {
    fs::copy_file(test_support::beside_test("stand_in_worker.exe"), directory / "zemblat.exe",
                  fs::copy_options::overwrite_existing);
  }

  test_support::ProcessResult run(const std::vector<std::string>& args,
                                  std::vector<std::string> environment = {}) {
    std::vector<std::string> argv{text(bin_ / "plendrow.exe")};
    argv.insert(argv.end(), args.begin(), args.end());
    environment.push_back("STAND_IN_RECORD=" + text(record_));
    return run_process(argv, text(work_), environment);
  }

  // Starts a run whose worker, installed beside the front end, arrives at
  // gate_ and waits there until a file "open" appears in it.
  std::unique_ptr<test_support::StartedProcess> start_at_gate(std::vector<std::string> environment = {}) {
    install_worker(bin_);
    fs::create_directories(gate_);
    environment.push_back("STAND_IN_GATE=" + text(gate_));
    return test_support::start_process({text(bin_ / "plendrow.exe"), "a.xml", "b.xsl", "c.html"}, text(work_),
                                       environment);
  }

  bool worker_ran() const { return fs::exists(record_ / "module.txt"); }
  std::string recorded(const char* name) const { return read_file(record_ / name); }

  test_support::TempDir root_;
  fs::path record_ = root_.path() / "record";
  fs::path gate_ = root_.path() / "gate";
  fs::path bin_, work_;
};

using front_end_cases::ArgumentsCase;

class PathsPassedTest : public WindowsFrontEndTest, public testing::WithParamInterface<ArgumentsCase> {};

// The worker inherits the report channel alone, no standard handles, and
// runs in the front end's job from its first instruction on.
TEST_P(PathsPassedTest, ReachTheWorkerIntactWithTheCurrentDirectoryAPipeAndTheJob) {
  install_worker(bin_);
  auto result = run(GetParam().arguments);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  std::vector<std::string> expected{"zemblat"};
  expected.insert(expected.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  EXPECT_EQ(test_support::split_command_line(recorded("command_line.txt")), expected);
  EXPECT_TRUE(fs::equivalent(fs::u8path(recorded("directory.txt")), work_));
  EXPECT_EQ(recorded("channel.txt"), "pipe");
  EXPECT_EQ(recorded("standard_handles.txt"), "none");
  EXPECT_EQ(recorded("in_job.txt"), "yes");
  EXPECT_TRUE(fs::is_empty(work_)) << "the run left a file of its own";
}

INSTANTIATE_TEST_SUITE_P(Cases, PathsPassedTest, testing::ValuesIn(front_end_cases::paths_passed_intact()),
                         [](const testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

TEST_F(WindowsFrontEndTest, PlainPathsMakeThePlainCommandLine) {
  install_worker(bin_);
  auto result = run({"a.xml", "b.xsl", "c.html", "ignored"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(recorded("command_line.txt"), "zemblat a.xml b.xsl c.html");
}

TEST_F(WindowsFrontEndTest, ParametersFollowThePathsAsGivenAndOtherArgumentsAreDropped) {
  install_worker(bin_);
  auto result = run({"a.xml", "b.xsl", "c.html", "loose", "a=1", "b=", "c=d \"e\" f\\", "=" + cjk});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(test_support::split_command_line(recorded("command_line.txt")),
            (std::vector<std::string>{"zemblat", "a.xml", "b.xsl", "c.html", "a=1", "b=", "c=d \"e\" f\\", "=" + cjk}));
}

TEST_F(WindowsFrontEndTest, ParameterSetTwiceStopsTheRunBeforeAnythingIsTouched) {
  install_worker(bin_);
  auto result = run({"a.xml", "b.xsl", "c.html", "a=1", "b=2", "a=3"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "can't use a=3: the parameter a is already set\r\n");
  EXPECT_FALSE(worker_ran());
}

// The component has no search path: --path is refused in words, and so is
// an option plendrow does not know, before the worker starts.
TEST_F(WindowsFrontEndTest, SearchPathAndUnknownOptionsStopTheRunBeforeAnythingIsTouched) {
  install_worker(bin_);
  struct Refused {
    std::vector<std::string> arguments;
    std::string message;
  };
  for (const Refused& refused :
       {Refused{{"a.xml", "b.xsl", "c.html", "--path", "build;src"},
                "can't use --path: on Windows the system's XML DOM component reads the documents, and it has no "
                "search path\r\n"},
        Refused{{"a.xml", "b.xsl", "c.html", "a=1", "--path=build"},
                "can't use --path: on Windows the system's XML DOM component reads the documents, and it has no "
                "search path\r\n"},
        Refused{{"a.xml", "b.xsl", "c.html", "--nonet"}, "can't use --nonet: plendrow has no option --nonet\r\n"}}) {
    auto result = run(refused.arguments);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, refused.message);
    EXPECT_FALSE(worker_ran());
  }
}

// CreateProcess takes at most 32,767 units, the terminating NUL included. The
// front end, started as "p", has a command line six units shorter than the
// worker's, which starts with "zemblat", so that its own always fits.
TEST_F(WindowsFrontEndTest, WorkerCommandLineBeyondTheSystemLimitIsAClearError) {
  fs::copy_file(bin_ / "plendrow.exe", bin_ / "p.exe");
  install_worker(bin_);
  const std::string start = "zemblat a.xml b.xsl c.html v=";
  for (std::size_t worker_line : {std::size_t{32766}, std::size_t{32767}}) {
    std::string value(worker_line - start.size(), 'x');
    fs::remove(record_ / "command_line.txt");
    auto result = run_process({"p", "a.xml", "b.xsl", "c.html", "v=" + value}, text(work_),
                              {"PATH=" + text(bin_), "STAND_IN_RECORD=" + text(record_)});
    if (worker_line < 32767) {
      EXPECT_EQ(result.exit_code, 0) << result.err;
      EXPECT_EQ(recorded("command_line.txt"), start + value);
    } else {
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "can't execute zemblat: the arguments are longer than the system allows\r\n");
      EXPECT_FALSE(fs::exists(record_ / "command_line.txt")) << "the worker ran";
    }
  }
}

// The worker is the one beside the front end's executable, wherever that lies
// and however it was started, never one in the current directory.
struct PlaceCase {
  const char* name;
  std::string bin;
  std::string work;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class WorkerLocationTest : public WindowsFrontEndTest, public testing::WithParamInterface<PlaceCase> {
 protected:
  void SetUp() override {
    place(GetParam().bin, GetParam().work);
    install_worker(bin_);
    install_worker(work_);
  }

  void expect_worker_beside(const test_support::ProcessResult& result) {
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "");
    ASSERT_TRUE(worker_ran());
    EXPECT_TRUE(fs::equivalent(fs::u8path(recorded("module.txt")), bin_ / "zemblat.exe"))
        << recorded("module.txt");
    EXPECT_TRUE(fs::equivalent(fs::u8path(recorded("directory.txt")), work_));
  }
};

TEST_P(WorkerLocationTest, StartedByFullPath) {
  expect_worker_beside(run({"a.xml", "b.xsl", "c.html"}));
}

TEST_P(WorkerLocationTest, StartedByBareNameFoundOnPath) {
  expect_worker_beside(run_process({"plendrow", "a.xml", "b.xsl", "c.html"}, text(work_),
                                   {"PATH=" + text(bin_), "STAND_IN_RECORD=" + text(record_)}));
}

TEST_P(WorkerLocationTest, StartedByRelativePath) {
  fs::path relative = fs::relative(bin_ / "plendrow.exe", work_);
  expect_worker_beside(run_process({text(relative), "a.xml", "b.xsl", "c.html"}, text(work_),
                                   {"STAND_IN_RECORD=" + text(record_)}));
}

INSTANTIATE_TEST_SUITE_P(
    Places, WorkerLocationTest,
    testing::Values(PlaceCase{"PlainNames", "bin", "work"},
                    PlaceCase{"Blanks", "my tools", "my work"},
                    PlaceCase{"NonAscii", "caf\xC3\xA9 " + cjk, "w\xC3\xB6rk " + cjk},
                    PlaceCase{"Nested", "tools\\bin", "projects\\site\\pages"}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

using front_end_cases::RelayCase;

// Standard output, in text mode, writes each line feed as CR LF.
std::string as_standard_output(const std::string& printed) {
  std::string text;
  for (char c : printed) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return text;
}

class WindowsReportRelayTest : public WindowsFrontEndTest,
                               public testing::WithParamInterface<RelayCase> {};

TEST_P(WindowsReportRelayTest, PrintsTheReport) {
  install_worker(bin_);
  write_file(root_.path() / "report", GetParam().report);
  auto result = run({"a.xml", "b.xsl", "c.html"}, {"STAND_IN_REPORT=" + text(root_.path() / "report")});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, as_standard_output(GetParam().printed));
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(fs::is_empty(work_));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsReportRelayTest, testing::ValuesIn(front_end_cases::relay_cases()),
                         [](const testing::TestParamInfo<RelayCase>& info) { return std::string(info.param.name); });

// Written to a console, a report line shows as the characters it holds,
// where the console would read its UTF-8 bytes in its own code page
// ("caf\u251c\u2310" in code page 437). Written to a file, as above, its bytes
// stay as they are. Characters one cell wide, so that every console shows
// each in a cell of its own.
TEST_F(WindowsFrontEndTest, ReportLineInAConsoleShowsItsCharacters) {
  install_worker(bin_);
  const std::string line = "caf\xC3\xA9 \xE2\x82\xAC" "5 \xCE\xA9.xml(0):no \xC5\x93uvre";
  write_file(root_.path() / "report", line + "\r\n");
  // The front end's own message follows the report line, on standard error,
  // through the same console.
  for (const char* exit_code : {"0", "1"}) {
    SCOPED_TRACE(exit_code);
    fs::path shown = root_.path() / "screen";
    auto result = test_support::finish_process(test_support::start_process_with_console(
        {text(test_support::beside_test("console_screen.exe")), text(shown), text(bin_ / "plendrow.exe"), "a.xml",
         "b.xsl", "c.html"},
        text(work_),
        {"STAND_IN_REPORT=" + text(root_.path() / "report"), "STAND_IN_RECORD=" + text(record_),
         std::string("STAND_IN_EXIT=") + exit_code}));
    EXPECT_EQ(result.exit_code, std::stoi(exit_code)) << result.err;
    EXPECT_EQ(read_file(shown), line + "\n" +
                                    (std::string(exit_code) == "0" ? "" : "zemblat ended abnormally (exit code 1)\n"));
  }
}

// The front end's own messages carry the user's text, here a parameter's
// name. A console shows them as the characters they hold, as it shows report
// lines, where the console would read their UTF-8 bytes in its own code page;
// a file gets the bytes as they are. A CJK character may take two cells, and
// a console may show a character outside the Basic Multilingual Plane as
// U+FFFD, so what the message must look like is what the console shows of
// the same text written to it as characters.
struct MessageCase {
  const char* name;
  std::string parameter;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class FrontEndMessageTest : public WindowsFrontEndTest, public testing::WithParamInterface<MessageCase> {
 protected:
  std::vector<std::string> arguments() const {
    return {"a.xml", "b.xsl", "c.html", GetParam().parameter + "=1", GetParam().parameter + "=2"};
  }
  std::string message() const {
    return "can't use " + GetParam().parameter + "=2: the parameter " + GetParam().parameter + " is already set";
  }

  // What a console of its own shows once console_screen, given `arguments`,
  // is done with it.
  std::string console_shows(const std::vector<std::string>& arguments) {
    fs::path shown = root_.path() / "screen";
    std::vector<std::string> argv{text(test_support::beside_test("console_screen.exe")), text(shown)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto result = test_support::finish_process(
        test_support::start_process_with_console(argv, text(work_), {"STAND_IN_RECORD=" + text(record_)}));
    last_exit_code_ = result.exit_code;
    return read_file(shown);
  }

  int last_exit_code_ = -1;
};

TEST_P(FrontEndMessageTest, InAConsoleShowsItsCharacters) {
  install_worker(bin_);
  std::string characters = console_shows({"--write", message() + "\n"});
  ASSERT_EQ(last_exit_code_, 0);
  ASSERT_EQ(characters.rfind("can't use ", 0), 0u) << characters;
  std::vector<std::string> run{text(bin_ / "plendrow.exe")};
  for (const std::string& argument : arguments()) run.push_back(argument);
  EXPECT_EQ(console_shows(run), characters);
  EXPECT_EQ(last_exit_code_, 1);
  EXPECT_FALSE(worker_ran());
}

TEST_P(FrontEndMessageTest, InAFileKeepsItsBytes) {
  install_worker(bin_);
  auto result = run(arguments());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, message() + "\r\n");
  EXPECT_FALSE(worker_ran());
}

INSTANTIATE_TEST_SUITE_P(Cases, FrontEndMessageTest,
                         testing::Values(MessageCase{"Accented", "caf\xC3\xA9"}, MessageCase{"Cjk", cjk},
                                         MessageCase{"OutsideTheBasicPlane", "\xF0\x9F\x98\x80"}),
                         [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST_F(WindowsFrontEndTest, WorkerEndingAbnormallyWithoutReportLineIsAFailure) {
  install_worker(bin_);
  // The second is the code of an access violation: all 32 bits come through.
  for (const char* code : {"3", "3221225477"}) {
    auto result = run({"a.xml", "b.xsl", "c.html"}, {std::string("STAND_IN_EXIT=") + code});
    EXPECT_EQ(result.exit_code, 1) << code;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("zemblat ended abnormally (exit code ") + code + ")\r\n");
  }
}

// Each worker says it has arrived at the gate and waits there until the
// gate opens, which the test does once every run's worker has arrived: runs
// that took turns would never all arrive. The bound on that wait is only
// there to end a failing test.
int workers_at(const fs::path& gate) {
  int arrived = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(gate)) {
    arrived += entry.path().filename().string().rfind("arrived-", 0) == 0;
  }
  return arrived;
}

TEST_F(WindowsFrontEndTest, RunsInOneDirectoryOverlapAndEachPrintsItsOwnReport) {
  install_worker(bin_);
  fs::create_directories(gate_);
  const int runs = front_end_cases::runs_at_once();
  std::vector<std::unique_ptr<test_support::StartedProcess>> started;
  for (int i = 0; i < runs; ++i) {
    fs::path report = root_.path() / ("report" + std::to_string(i));
    write_file(report, "run" + std::to_string(i) + ".xml(0):own\r\n");
    started.push_back(test_support::start_process({text(bin_ / "plendrow.exe"), "a.xml", "b.xsl", "c.html"},
                                                  text(work_),
                                                  {"STAND_IN_REPORT=" + text(report), "STAND_IN_GATE=" + text(gate_)}));
  }
  for (int waited = 0; waited < 6000 && workers_at(gate_) < runs; ++waited) Sleep(10);
  EXPECT_EQ(workers_at(gate_), runs) << "the runs did not all run at once";
  EXPECT_TRUE(fs::is_empty(work_)) << "a run made a file in the current directory";
  write_file(gate_ / "open", "");
  for (int i = 0; i < runs; ++i) {
    auto result = test_support::finish_process(std::move(started[i]));
    EXPECT_EQ(result.exit_code, 0) << "run " << i << ": " << result.err;
    EXPECT_EQ(result.out, "run" + std::to_string(i) + ".xml(0):own\r\n") << "run " << i;
  }
  EXPECT_TRUE(fs::is_empty(work_));
}

// The process that started `pid`, or 0.
DWORD parent_of(DWORD pid) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == pid) parent = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  return parent;
}

// The process id of the first worker that arrived at `gate`, or 0.
DWORD worker_at(const fs::path& gate) {
  for (const fs::directory_entry& entry : fs::directory_iterator(gate)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("arrived-", 0) == 0) return static_cast<DWORD>(std::stoul(name.substr(8)));
  }
  return 0;
}

TEST_F(WindowsFrontEndTest, KilledFrontEndTakesItsWorkerAlong) {
  auto started = start_at_gate();
  // The worker says it runs, then waits at the gate, which stays shut.
  while (workers_at(gate_) == 0) Sleep(10);
  DWORD worker = worker_at(gate_);
  platform::OwnedHandle worker_process(OpenProcess(SYNCHRONIZE, FALSE, worker));
  ASSERT_NE(worker_process.get(), nullptr);
  platform::OwnedHandle front_end(OpenProcess(PROCESS_TERMINATE, FALSE, parent_of(worker)));
  ASSERT_NE(front_end.get(), nullptr);
  ASSERT_TRUE(TerminateProcess(front_end.get(), 9));
  EXPECT_EQ(WaitForSingleObject(worker_process.get(), 10000), WAIT_OBJECT_0) << "the worker outlived its front end";
  write_file(gate_ / "open", "");
  EXPECT_EQ(test_support::finish_process(std::move(started)).exit_code, 9);
  EXPECT_TRUE(fs::is_empty(work_));
}

}  // namespace
