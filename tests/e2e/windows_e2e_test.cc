// The Windows front end run for real, against a stand-in worker: a Windows
// program named zemblat.exe placed beside a copy of the built plendrow.exe,
// which records how it was started and leaves the report that the test asks
// for (see stand_in_worker_win32.cc). These are the front end's cases that the
// real worker cannot show: the exact command line it is given, reports of any
// form, a worker that leaves no report or fails, and workers held at once.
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
#include <aclapi.h>
#include <tlhelp32.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include "built_programs_win32.h"
#include "command_line_split.h"
#include "console_process_win32.h"
#include "directory_lock_name.h"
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

// The path in 8.3 short names, where the file system has them.
std::string short_path(const fs::path& path) {
  wchar_t short_name[32768];
  DWORD length = GetShortPathNameW(path.c_str(), short_name, 32768);
  if (length == 0 || length >= 32768) return text(path);
  return text(fs::path(std::wstring(short_name, length)));
}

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
  void expect_runs_take_turns(int runs);
  std::string recorded(const char* name) const { return read_file(record_ / name); }

  test_support::TempDir root_;
  fs::path record_ = root_.path() / "record";
  fs::path gate_ = root_.path() / "gate";
  fs::path bin_, work_;
};

TEST_F(WindowsFrontEndTest, WorkerGetsTheThreePathsAndTheCurrentDirectory) {
  install_worker(bin_);
  auto result = run({"a.xml", "b.xsl", "c.html", "ignored"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(recorded("command_line.txt"), "zemblat a.xml b.xsl c.html");
  EXPECT_TRUE(fs::equivalent(fs::u8path(recorded("directory.txt")), work_));
  EXPECT_FALSE(fs::exists(work_ / "plendrow.tmp"));
}

TEST_F(WindowsFrontEndTest, PathsWithBlanksQuotesAndNonAsciiArriveIntact) {
  install_worker(bin_);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"my file.xml", "caf\xC3\xA9 " + cjk + ".xsl", "out dir\\"},
        {"say \"hi\".xml", "", "\tc.html"}}) {
    auto result = run(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::string> expected{"zemblat"};
    expected.insert(expected.end(), args.begin(), args.end());
    EXPECT_EQ(test_support::split_command_line(recorded("command_line.txt")), expected);
  }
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
    EXPECT_FALSE(fs::exists(work_ / "plendrow.tmp"));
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

struct RelayCase {
  const char* name;
  std::string report;
  std::string printed;  // standard output turns each line feed into CR LF
};

void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }

class WindowsReportRelayTest : public WindowsFrontEndTest,
                               public testing::WithParamInterface<RelayCase> {};

TEST_P(WindowsReportRelayTest, PrintsTheReportAndDeletesIt) {
  install_worker(bin_);
  write_file(root_.path() / "report", GetParam().report);
  auto result = run({"a.xml", "b.xsl", "c.html"}, {"STAND_IN_REPORT=" + text(root_.path() / "report")});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, GetParam().printed);
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(fs::exists(work_ / "plendrow.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsReportRelayTest,
    testing::Values(
        RelayCase{"Empty", "", ""},
        RelayCase{"OneLine", "b.xsl(0):error\r\n", "b.xsl(0):error\r\n"},
        RelayCase{"ReasonEndingInLineEnd", "a.xml(0):reason\r\n\r\n", "a.xml(0):reason\r\n\r\n"},
        RelayCase{"LastLineWithoutLineEnd", "a.xml(-1):x", "a.xml(-1):x\r\n"},
        RelayCase{"NonAsciiUnchanged", "caf\xC3\xA9 " + cjk + ".xml(0):error\r\n",
                  "caf\xC3\xA9 " + cjk + ".xml(0):error\r\n"},
        RelayCase{"LongLineStaysWhole", std::string(1500, 'y') + "\r\n", std::string(1500, 'y') + "\r\n"}),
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
  fs::path shown = root_.path() / "screen";
  auto result = test_support::finish_process(test_support::start_process_with_console(
      {text(test_support::beside_test("console_screen.exe")), text(shown), text(bin_ / "plendrow.exe"), "a.xml",
       "b.xsl", "c.html"},
      text(work_), {"STAND_IN_REPORT=" + text(root_.path() / "report"), "STAND_IN_RECORD=" + text(record_)}));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(shown), line + "\n");
  EXPECT_FALSE(fs::exists(work_ / "plendrow.tmp"));
}

TEST_F(WindowsFrontEndTest, PathThatIsTheReportFileIsRefusedBeforeAnythingRuns) {
  install_worker(bin_);
  write_file(work_ / "plendrow.tmp", "<mine/>");
  for (const char* path : {"plendrow.tmp", "PLENDROW.TMP", ".\\sub\\..\\plendrow.tmp"}) {
    SCOPED_TRACE(path);
    auto result = run({"a.xml", "b.xsl", path});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("can't use ") + path +
                              ": it is the report file plendrow.tmp of the current directory\r\n");
    EXPECT_FALSE(worker_ran());
    EXPECT_EQ(read_file(work_ / "plendrow.tmp"), "<mine/>");
  }
}

TEST_F(WindowsFrontEndTest, WorkerLeavingNoReportCannotOpen) {
  install_worker(bin_);
  auto result = run({"a.xml", "b.xsl", "c.html"}, {"STAND_IN_REPORT=-"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "can't open plendrow.tmp\r\n");
}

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

// Each run's worker empties the report file, waits at a gate, pauses, then
// writes its own line: runs that overlapped would print each other's lines,
// or none. The gate opens when every run's worker is there, which only
// happens when the runs do not take turns, or else after a second; so the
// workers that are not kept apart are sure to run at once.
int workers_at(const fs::path& gate) {
  int arrived = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(gate)) {
    arrived += entry.path().filename().string().rfind("arrived-", 0) == 0;
  }
  return arrived;
}

// Starts `runs` runs at once in the work directory, spelled four ways, and
// checks that each prints its own report line.
void WindowsFrontEndTest::expect_runs_take_turns(int runs) {
  std::string upper = text(work_);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string spellings[] = {text(work_), text(work_) + "\\", upper, short_path(work_)};
  fs::path gate = root_.path() / "gate";
  fs::create_directories(gate);
  std::vector<std::unique_ptr<test_support::StartedProcess>> started;
  for (int i = 0; i < runs; ++i) {
    fs::path report = root_.path() / ("report" + std::to_string(i));
    write_file(report, "run" + std::to_string(i) + ".xml(0):error\r\n");
    started.push_back(test_support::start_process(
        {text(bin_ / "plendrow.exe"), "a.xml", "b.xsl", "c.html"}, spellings[i % 4],
        {"STAND_IN_REPORT=" + text(report), "STAND_IN_GATE=" + text(gate), "STAND_IN_PAUSE_MS=100"}));
  }
  for (int waited = 0; waited < 100 && workers_at(gate) < runs; ++waited) Sleep(10);
  write_file(gate / "open", "");
  std::vector<test_support::ProcessResult> results;
  for (auto& process : started) results.push_back(test_support::finish_process(std::move(process)));
  for (int i = 0; i < runs; ++i) {
    EXPECT_EQ(results[i].exit_code, 0) << "run " << i << ": " << results[i].err;
    EXPECT_EQ(results[i].out, "run" + std::to_string(i) + ".xml(0):error\r\n") << "run " << i;
  }
  EXPECT_FALSE(fs::exists(work_ / "plendrow.tmp"));
}

TEST_F(WindowsFrontEndTest, RunsSharingADirectoryTakeTurns) {
  install_worker(bin_);
  expect_runs_take_turns(8);
}

// The directory's lock is one for every process that can write its report
// file, whatever logon session or user it runs in: a mutex in the global
// namespace, which every user may wait on and release. (Wine has one user
// and enforces no access checks, so the sessions and users themselves are
// not shown here.)

std::wstring lock_name(const fs::path& directory) { return platform::directory_lock_name(text(directory)); }

class HeldMutex {
 public:
  // Takes the mutex `name` as another user's run would: creating it, with
  // the rights that the lock's creator grants everyone, or opening it.
  explicit HeldMutex(const std::wstring& name) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100001;;;WD)", SDDL_REVISION_1,
                                                         &descriptor, nullptr);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    mutex_ = CreateMutexExW(&attributes, name.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE);
    LocalFree(descriptor);
    held_ = mutex_ != nullptr && WaitForSingleObject(mutex_, INFINITE) == WAIT_OBJECT_0;
  }
  ~HeldMutex() {
    release();
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }
  HeldMutex(const HeldMutex&) = delete;
  HeldMutex& operator=(const HeldMutex&) = delete;

  bool held() const { return held_; }
  void release() {
    if (held_) ReleaseMutex(mutex_);
    held_ = false;
  }

 private:
  HANDLE mutex_ = nullptr;
  bool held_ = false;
};

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The rights that the DACL of the object behind `handle` grants everyone.
ACCESS_MASK rights_of_everyone(HANDLE handle) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(handle, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return 0;
  BYTE everyone[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof everyone;
  ACCESS_MASK granted = 0;
  if (dacl != nullptr && CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size)) {
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      ACCESS_ALLOWED_ACE* ace = nullptr;
      if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace))) continue;
      bool is_everyone = EqualSid(reinterpret_cast<PSID>(&ace->SidStart), everyone);
      if (ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && is_everyone) granted |= ace->Mask;
      if (ace->Header.AceType == ACCESS_DENIED_ACE_TYPE && is_everyone) granted &= ~ace->Mask;
    }
  }
  LocalFree(descriptor);
  return granted;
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
  Handle worker_process(OpenProcess(SYNCHRONIZE, FALSE, worker));
  ASSERT_NE(worker_process.get(), nullptr);
  Handle front_end(OpenProcess(PROCESS_TERMINATE, FALSE, parent_of(worker)));
  ASSERT_NE(front_end.get(), nullptr);
  ASSERT_TRUE(TerminateProcess(front_end.get(), 9));
  EXPECT_EQ(WaitForSingleObject(worker_process.get(), 10000), WAIT_OBJECT_0) << "the worker outlived its front end";
  write_file(gate_ / "open", "");
  EXPECT_EQ(test_support::finish_process(std::move(started)).exit_code, 9);
}

TEST_F(WindowsFrontEndTest, LockIsGlobalAndEveryUserMayWaitOnItAndReleaseIt) {
  auto started = start_at_gate();
  // The worker waits at the gate, so its front end holds the lock.
  while (workers_at(gate_) == 0) Sleep(10);
  std::wstring name = L"Global\\" + lock_name(work_);
  Handle lock(OpenMutexW(READ_CONTROL | SYNCHRONIZE, FALSE, name.c_str()));
  EXPECT_NE(lock.get(), nullptr) << "no lock in the global namespace";
  if (lock.get() != nullptr) {
    EXPECT_EQ(WaitForSingleObject(lock.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the lock is not held";
    ACCESS_MASK wanted = SYNCHRONIZE | MUTEX_MODIFY_STATE;
    EXPECT_EQ(rights_of_everyone(lock.get()) & wanted, wanted);
  }
  write_file(gate_ / "open", "");
  EXPECT_EQ(test_support::finish_process(std::move(started)).exit_code, 0);
}

TEST_F(WindowsFrontEndTest, RunWaitsWhileAnotherSessionsRunHoldsTheLock) {
  fs::create_directories(gate_);
  write_file(gate_ / "open", "");
  write_file(root_.path() / "report", "mine.xml(0):error\r\n");
  HeldMutex other_run(L"Global\\" + lock_name(work_));
  ASSERT_TRUE(other_run.held());
  auto started = start_at_gate({"STAND_IN_REPORT=" + text(root_.path() / "report")});
  // A worker that started now would not have been kept waiting.
  for (int waited = 0; waited < 100 && workers_at(gate_) == 0; ++waited) Sleep(10);
  EXPECT_EQ(workers_at(gate_), 0) << "the worker ran while another run held the lock";
  other_run.release();
  auto result = test_support::finish_process(std::move(started));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "mine.xml(0):error\r\n");
  EXPECT_EQ(workers_at(gate_), 1);
}

TEST_F(WindowsFrontEndTest, RunsStillRunAndTakeTurnsWhenNoGlobalLockCanBeHad) {
  install_worker(bin_);
  // An object of another kind under the lock's global name: no global mutex
  // can be created or opened there.
  Handle squatter(CreateEventW(nullptr, TRUE, FALSE, (L"Global\\" + lock_name(work_)).c_str()));
  ASSERT_NE(squatter.get(), nullptr);
  expect_runs_take_turns(4);
}

}  // namespace
