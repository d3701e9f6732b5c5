// Faults around a run: each gives a clear error and loses nothing. The
// mounts and permissions are real even when the tests run as root: a private
// mount namespace holds a full or read-only file system, and permission
// faults run plendrow as an unprivileged user.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "built_forms.h"
#include "temp_dir.h"
#include "test_process.h"
#include "unprivileged_user.h"
#include "write_watch.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_process;
using test_support::write_file;
using test_support::write_script;

namespace {

const char* const text_stylesheet =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:output method='text'/>"
    "<xsl:template match='/'><xsl:for-each select='//e'>"
    "<xsl:value-of select='.'/></xsl:for-each></xsl:template>"
    "</xsl:stylesheet>";

// A source of `count` elements, each giving 100 bytes of output.
std::string source_of(int count) {
  std::string xml = "<doc>";
  for (int i = 0; i < count; ++i) xml += "<e>" + std::string(100, 'x') + "</e>";
  return xml + "</doc>";
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

class FaultTest : public testing::Test {
 protected:
  void SetUp() override {
    write_file(work_.path() / "style.xsl", text_stylesheet);
    write_file(work_.path() / "small.xml", source_of(10));
    write_file(work_.path() / "large.xml", source_of(5000));
  }

  // Runs `script` with `sh` in a mount namespace of its own, in the work
  // directory; $PLENDROW names the front end and $ZEMBLAT the worker.
  test_support::ProcessResult in_mount_namespace(const std::string& script) {
    std::vector<std::string> argv{"unshare", "--mount"};
    if (geteuid() != 0) argv.push_back("--map-root-user");
    argv.insert(argv.end(), {"sh", "-c",
                           "PLENDROW=" + quoted(PLENDROW_PATH) + "\nZEMBLAT=" +
                               quoted((fs::path(PLENDROW_PATH).parent_path() / "zemblat").string()) + "\n" + script});
    return run_process(argv, work_.path().string());
  }

  // Transforms large.xml by `style` into full/out.txt on a full file system
  // of 64 KB that holds full/`earlier` with the text "earlier". What it
  // printed: the report line, the listing of full/, the earlier file's text.
  std::string on_full_file_system(const std::string& style, const std::string& earlier) {
    auto result = in_mount_namespace(
        "mkdir -p full && mount -t tmpfs -o size=64k tmpfs full && echo earlier > full/" + earlier + " && "
        "\"$PLENDROW\" large.xml " + style + " full/out.txt; status=$?; "
        "ls -A full; cat full/" + earlier + "; exit $status");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
  }

  // Runs plendrow as a user whom permission bits stop, in the work
  // directory, which gets `directory_mode`. The shell command `prelude`,
  // when given, runs first, with the test's privileges, in the same process.
  test_support::ProcessResult as_unprivileged_user(const std::vector<std::string>& args,
                                                   fs::perms directory_mode = fs::perms::all,
                                                   const std::string& prelude = "") {
    fs::permissions(work_.path(), directory_mode);
    std::vector<std::string> argv;
    if (!prelude.empty()) argv = {"sh", "-c", prelude + " && exec \"$@\"", "sh"};
    std::vector<std::string> plendrow = test_support::unprivileged_plendrow(PLENDROW_PATH, work_.path() / "bin");
    argv.insert(argv.end(), plendrow.begin(), plendrow.end());
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, work_.path().string());
  }

  void expect_report_line(const test_support::ProcessResult& result, const std::string& path) {
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind(path + "(", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("):"), std::string::npos) << result.out;
  }

  // huge.xml, whose output takes long enough to be caught being written;
  // returns that output, whole, or "" when it cannot be made.
  std::string write_huge_source() {
    write_file(work_.path() / "huge.xml", source_of(200000));
    auto whole = run_process({PLENDROW_PATH, "huge.xml", "style.xsl", "whole.txt"}, work_.path().string());
    EXPECT_EQ(whole.out + whole.err, "");
    std::string complete = read_file(work_.path() / "whole.txt");
    fs::remove(work_.path() / "whole.txt");
    return complete;
  }

  // many.xml and slow.xsl: a transformation slow enough to be caught
  // running, a quadratic query.
  void write_slow_transformation() {
    write_file(work_.path() / "slow.xsl",
               "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
               "<xsl:template match='/'><xsl:value-of select='count(//e[count(//e) &gt; 0])'/>"
               "<xsl:value-of select='count(//e[count(//e) &gt; 1])'/></xsl:template>"
               "</xsl:stylesheet>");
    write_file(work_.path() / "many.xml", "<doc>" + [] {
      std::string elements;
      for (int i = 0; i < 20000; ++i) elements += "<e/>";
      return elements;
    }() + "</doc>");
  }

  // What the work directory holds, at its top.
  std::set<std::string> listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(work_.path())) names.insert(entry.path().filename().string());
    return names;
  }

  // The files every test starts with, and `more`.
  std::set<std::string> fixtures_and(std::set<std::string> more) const {
    more.insert({"large.xml", "small.xml", "style.xsl"});
    return more;
  }

  // Workers running in the work directory.
  int workers_here() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::error_code ignored;
      fs::path cwd = fs::read_symlink(entry.path() / "cwd", ignored);
      if (ignored || cwd != fs::canonical(work_.path())) continue;
      std::ifstream comm(entry.path() / "comm");
      std::string name;
      std::getline(comm, name);
      count += name == "zemblat";
    }
    return count;
  }

  test_support::TempDir work_;
};

TEST_F(FaultTest, WorkerKilledMidRunIsReportedAsAFailure) {
  write_slow_transformation();
  auto started = test_support::start_process({"sh", "-c", quoted(PLENDROW_PATH) + " many.xml slow.xsl out.html & "
                                              "front=$!; "
                                              "while kill -0 $front && ! pkill -KILL -P $front -x zemblat; do sleep 0.01; done; "
                                              "wait $front"},
                                             work_.path().string());
  auto result = test_support::finish_process(std::move(started));
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "zemblat ended abnormally (exit code 137)\n");
  EXPECT_FALSE(fs::exists(work_.path() / "out.html"));
}

const char no_parent_death[] =
    "the portable form has no parent-death signal: a worker whose front end is killed finishes its run";

// A killed front end takes its worker along at once, also when its caller
// ignores SIGTERM, which a worker would inherit, and leaves nothing behind.
TEST_F(FaultTest, KilledFrontEndTakesItsWorkerAlongAndLeavesNothing) {
  if (!test_support::linux_forms) GTEST_SKIP() << no_parent_death;
  write_slow_transformation();
  for (const char* caller : {"", "trap '' TERM; "}) {
    SCOPED_TRACE(caller);
    // The front end is killed once its worker runs, as a build tool's
    // time-out would.
    auto killed = run_process({"sh", "-c", "(" + std::string(caller) + "exec " + quoted(PLENDROW_PATH) +
                                               " many.xml slow.xsl out.html) & front=$!; "
                                               "until pgrep -P $front -x zemblat >/dev/null; do sleep 0.01; done; "
                                               "worker=$(pgrep -P $front -x zemblat); kill -KILL $front; "
                                               "for i in $(seq 500); do kill -0 $worker 2>/dev/null || exit 0; sleep 0.01; done; "
                                               "echo worker still running; exit 1"},
                              work_.path().string());
    EXPECT_EQ(killed.exit_code, 0) << killed.out << killed.err;
    EXPECT_EQ(listing(), fixtures_and({"many.xml", "slow.xsl"}));
  }
}

// Killed as soon as it has started, the front end may not yet have started
// its worker, or the worker may not yet have asked to end with it: either
// way no worker may write the output afterwards.
TEST_F(FaultTest, FrontEndKilledAtOnceLeavesNoWorkerThatWritesLater) {
  if (!test_support::linux_forms) GTEST_SKIP() << no_parent_death;
  write_slow_transformation();
  // Killed after 0 to 15 ms, the span in which the worker starts.
  auto killed = run_process({"sh", "-c", "for i in $(seq 0 30); do " + quoted(PLENDROW_PATH) +
                                             " many.xml slow.xsl out$i.html & sleep $((i / 2)).$((i % 2 * 5))e-3; "
                                             "kill -KILL $!; done"},
                            work_.path().string());
  EXPECT_EQ(killed.exit_code, 0) << killed.err;
  // Bounded only so that a failing test ends.
  for (int waited = 0; waited < 6000 && workers_here() > 0; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(workers_here(), 0);
  EXPECT_EQ(listing(), fixtures_and({"many.xml", "slow.xsl"}));
}

// The kill tests below kill at points they have seen a run reach: a file
// that the worker holds open for writing has grown to a given size. A file
// counts as being written once it has 64 KiB, more than any earlier file
// here holds. A kill landed during a write when the file it waited for was
// still short of its whole text right after the kill was sent; each test
// counts those and wants most of its kills to be.
constexpr off_t being_written = 64 * 1024;

// Whether a file left in a directory after a kill is the run's scratch file.
// The portable form has no nameless files: its new file has a name from the
// start, and a SIGKILL, which nothing can catch, leaves it there.
bool is_scratch_left_by_the_kill(const fs::path& file) {
  return !test_support::linux_forms && file.filename().string().rfind(".plendrow-", 0) == 0;
}

// Watches the worker of the run in `directory` until the `index`th file it
// writes (from 0, in the order they reach being_written) has `size` bytes,
// then sends `signal_number` to `target`, or to the worker when `target` is
// 0. Returns the size of the file whose text is `whole` bytes long right
// after the kill was sent, or -1 when the run ended first.
off_t kill_when_written(const fs::path& directory, std::size_t index, off_t size, pid_t target = 0) {
  pid_t worker = test_support::wait_for_process("zemblat", directory);
  if (worker == -1) return -1;
  test_support::WriteWatch watch(worker);
  while (watch.look()) {
    std::vector<int> files = watch.grown(being_written);
    if (files.size() <= index || test_support::WriteWatch::size_of(files[index]) < size) continue;
    if (kill(target != 0 ? target : worker, SIGKILL) != 0) return -1;
    return test_support::WriteWatch::size_of(files[index]);
  }
  return -1;
}

// A loaded machine may let a run go past its point before the kill lands:
// such a point is tried again, a few times at most.
constexpr int kill_attempts = 3;

// The point of each of `runs` kills: sizes from being_written to nine tenths
// of `whole`, evenly apart, so that each kill comes while the text is still
// being written, however late it comes after the point was seen.
off_t point_of(int run, int runs, std::size_t whole) {
  return being_written +
         static_cast<off_t>((whole * 9 / 10 - being_written) * static_cast<std::size_t>(run) / (runs - 1));
}

TEST_F(FaultTest, WorkerKilledAnywhereLeavesTheEarlierOutputOrTheWholeNewOne) {
  std::string complete = write_huge_source();
  ASSERT_NE(complete, "");
  const int runs = 12;
  int during_write = 0;
  for (int run = 0; run < runs; ++run) {
    off_t point = point_of(run, runs, complete.size());
    SCOPED_TRACE("killed at " + std::to_string(point) + " bytes");
    for (int attempt = 0; attempt < kill_attempts; ++attempt) {
      write_file(work_.path() / "out.txt", "earlier");
      auto started =
          test_support::start_process({PLENDROW_PATH, "huge.xml", "style.xsl", "out.txt"}, work_.path().string());
      off_t killed_at = kill_when_written(work_.path(), 0, point);
      test_support::finish_process(std::move(started));
      bool landed = killed_at >= 0 && static_cast<std::size_t>(killed_at) < complete.size();
      during_write += landed;
      std::string now = read_file(work_.path() / "out.txt");
      EXPECT_TRUE(now == "earlier" || now == complete) << now.substr(0, 40) << "... " << now.size() << " bytes";
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(work_.path()))
        if (!is_scratch_left_by_the_kill(entry.path())) names.push_back(entry.path().filename().string());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"huge.xml", "large.xml", "out.txt", "small.xml", "style.xsl"}));
      fs::remove(work_.path() / "plendrow.tmp");
      if (landed) break;
    }
  }
  EXPECT_GE(during_write, runs * 3 / 4);
}

TEST_F(FaultTest, WorkerKilledWhileAStylesheetWritesLeavesEachFileOldOrWhole) {
  // Three files of 10 MB each, one in a directory made on the way; the
  // worker is killed during the write of each.
  write_file(work_.path() / "huge.xml", source_of(100000));
  write_file(work_.path() / "writes.xsl",
             "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
             "xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'>"
             "<xsl:output method='text'/><xsl:template match='/'>"
             "<exsl:document href='a.txt' method='text'>"
             "<xsl:for-each select='//e'><xsl:value-of select='.'/></xsl:for-each></exsl:document>"
             "<exsl:document href='sub/b.txt' method='text'><xsl:for-each select='//e'><xsl:value-of select='.'/>"
             "</xsl:for-each></exsl:document>"
             "<exsl:document href='c.txt' method='text'><xsl:for-each select='//e'><xsl:value-of select='.'/>"
             "</xsl:for-each>.</exsl:document>"
             "</xsl:template></xsl:stylesheet>");
  fs::create_directory(work_.path() / "site");
  const std::vector<std::string> written{"a.txt", "sub/b.txt", "c.txt"};
  std::map<std::string, std::string> complete;
  {
    auto whole = run_process({PLENDROW_PATH, "huge.xml", "writes.xsl", "site/out.txt"}, work_.path().string());
    ASSERT_EQ(whole.out + whole.err, "");
    for (const auto& name : written) complete[name] = read_file(work_.path() / "site" / name);
    ASSERT_EQ(complete["c.txt"].size(), 100000u * 100 + 1);
  }
  const int runs_per_file = 4;
  int during_write = 0;
  for (std::size_t file = 0; file < written.size(); ++file) {
    for (int run = 0; run < runs_per_file; ++run) {
      off_t point = point_of(run, runs_per_file, complete[written[file]].size());
      SCOPED_TRACE(written[file] + " killed at " + std::to_string(point) + " bytes");
      for (int attempt = 0; attempt < kill_attempts; ++attempt) {
        fs::remove_all(work_.path() / "site");
        fs::create_directory(work_.path() / "site");
        write_file(work_.path() / "site/a.txt", "earlier");
        write_file(work_.path() / "site/c.txt", "earlier");
        auto started = test_support::start_process({PLENDROW_PATH, "huge.xml", "writes.xsl", "site/out.txt"},
                                                   work_.path().string());
        off_t killed_at = kill_when_written(work_.path(), file, point);
        test_support::finish_process(std::move(started));
        bool landed = killed_at >= 0 && static_cast<std::size_t>(killed_at) < complete[written[file]].size();
        during_write += landed;
        for (const auto& name : written) {
          fs::path path = work_.path() / "site" / name;
          bool earlier = name == "sub/b.txt" ? !fs::exists(path) : read_file(path) == "earlier";
          EXPECT_TRUE(earlier || read_file(path) == complete[name]) << name << ": " << fs::file_size(path) << " bytes";
        }
        for (const auto& entry : fs::recursive_directory_iterator(work_.path() / "site")) {
          if (is_scratch_left_by_the_kill(entry.path())) continue;
          EXPECT_EQ(entry.path().filename().string().find(".plendrow-"), std::string::npos) << entry.path();
        }
        fs::remove(work_.path() / "plendrow.tmp");
        if (landed) break;
      }
    }
  }
  EXPECT_GE(during_write, static_cast<int>(written.size()) * runs_per_file * 3 / 4);
}

TEST_F(FaultTest, FrontEndKilledAnywhereLeavesAFileWrittenInPlaceEarlierOrWhole) {
  // Files that may be written but not replaced get the whole text copied in
  // at the end: a 0555 directory, and a sticky one of another user, where
  // the new file is made but cannot take the target's place. The worker ends
  // with its front end, but never halfway through that copy. The front end
  // is killed while the worker writes the new text where it waits (the
  // first file it writes), and while it copies that into the target (the
  // second, where the target is written in place from its start).
  std::string complete = write_huge_source();
  ASSERT_NE(complete, "");
  std::vector<std::string> directories{"locked"};
  if (geteuid() == 0) directories.push_back("sticky");
  fs::permissions(work_.path(), fs::perms::all);
  std::vector<std::string> plendrow = test_support::unprivileged_plendrow(PLENDROW_PATH, work_.path() / "bin");
  const int runs_per_phase = 5;
  int during_write = 0;
  int kills = 0;
  for (const std::string& directory : directories) {
    fs::path dir = work_.path() / directory;
    fs::create_directory(dir);
    for (std::size_t phase = 0; phase < 2; ++phase) {
      for (int run = 0; run < runs_per_phase; ++run) {
        off_t point = point_of(run, runs_per_phase, complete.size());
        SCOPED_TRACE(directory + ", file " + std::to_string(phase) + " killed at " + std::to_string(point) + " bytes");
        for (int attempt = 0; attempt < kill_attempts; ++attempt) {
          fs::permissions(dir, fs::perms::all);
          write_file(dir / "out.txt", "earlier");
          fs::permissions(dir / "out.txt", fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                             fs::perms::others_exec));
          fs::permissions(dir, directory == "sticky" ? fs::perms::all | fs::perms::sticky_bit
                                                     : fs::perms::owner_read | fs::perms::owner_exec |
                                                           fs::perms::group_read | fs::perms::group_exec |
                                                           fs::perms::others_read | fs::perms::others_exec);
          std::vector<std::string> argv = plendrow;
          argv.insert(argv.end(), {"huge.xml", "style.xsl", directory + "/out.txt"});
          auto started = test_support::start_process(argv, work_.path().string());
          // The front end: the worker's parent (setpriv execs it in place).
          pid_t worker = test_support::wait_for_process("zemblat", work_.path());
          ASSERT_NE(worker, -1);
          std::ifstream stat_file("/proc/" + std::to_string(worker) + "/stat");
          std::string pid_field, comm, state;
          pid_t front = 0;
          stat_file >> pid_field >> comm >> state >> front;
          off_t killed_at = kill_when_written(work_.path(), phase, point, front);
          auto killed = test_support::finish_process(std::move(started));
          kills += killed_at >= 0;
          bool landed = killed_at >= 0 && static_cast<std::size_t>(killed_at) < complete.size();
          during_write += landed;
          // Ended: gone, or a zombie that nobody has reaped yet; bounded only
          // so that a failing test ends.
          bool ended = false;
          for (int i = 0; i < 5000 && !ended; ++i) {
            std::ifstream status("/proc/" + std::to_string(worker) + "/stat");
            std::string ignored, worker_state;
            ended = !(status >> ignored >> ignored >> worker_state) || worker_state == "Z";
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          EXPECT_TRUE(ended) << "worker still running";
          EXPECT_EQ(killed.out, "");
          std::string now = read_file(dir / "out.txt");
          EXPECT_TRUE(now == "earlier" || now == complete) << now.substr(0, 40) << "... " << now.size() << " bytes";
          std::vector<std::string> names;
          for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
          EXPECT_EQ(names, std::vector<std::string>{"out.txt"});
          fs::remove(work_.path() / "plendrow.tmp");
          if (landed) break;
        }
      }
    }
  }
  EXPECT_GE(during_write, static_cast<int>(directories.size()) * 2 * runs_per_phase * 3 / 4) << kills << " kills";
}

TEST_F(FaultTest, ExhaustedMemoryIsAReportLine) {
#ifdef PLENDROW_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  // Each call doubles a string: memory runs out long before the recursion
  // limit is reached.
  write_file(work_.path() / "grow.xsl",
             "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
             "<xsl:template match='/'><xsl:call-template name='grow'><xsl:with-param name='s' select=\"'xxxxxxxx'\"/>"
             "</xsl:call-template></xsl:template><xsl:template name='grow'><xsl:param name='s'/>"
             "<xsl:message><xsl:value-of select='string-length($s)'/></xsl:message>"
             "<xsl:call-template name='grow'><xsl:with-param name='s' select='concat($s, $s)'/></xsl:call-template>"
             "</xsl:template></xsl:stylesheet>");
  auto result = run_process({"sh", "-c", "ulimit -v 300000 && " + quoted(PLENDROW_PATH) + " small.xml grow.xsl out.txt"},
                            work_.path().string());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "grow.xsl(0):out of memory\n");
  EXPECT_FALSE(fs::exists(work_.path() / "out.txt"));
}

TEST_F(FaultTest, TransformationRunsUnderAnyAddressSpaceLimitThatItFits) {
#ifdef PLENDROW_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  // Texts of 5 MB: the worker needs large blocks from the system allocator
  // besides its small ones.
  auto texts = [](int count) {
    std::string xml = "<doc>";
    for (int i = 0; i < count; ++i) xml += "<e>" + std::string(5000000, 'x') + "</e>";
    return xml + "</doc>";
  };
  write_file(work_.path() / "one.xml", texts(1));
  write_file(work_.path() / "five.xml", texts(5));
  struct Case {
    const char* limit;  // KiB, as ulimit -v takes it
    const char* source;
    std::uintmax_t output_size;
  };
  const Case cases[] = {
      {"300000", "one.xml", 5000000},
      {"4000000", "one.xml", 5000000},
      // Around what the small blocks once reserved whatever the limit
      // (16 GiB, 16777216 KiB), and around four times that.
      {"16790000", "one.xml", 5000000},
      {"16800000", "one.xml", 5000000},
      {"16810000", "one.xml", 5000000},
      {"16820000", "one.xml", 5000000},
      {"16830000", "one.xml", 5000000},
      {"16850000", "one.xml", 5000000},
      {"67150000", "one.xml", 5000000},
      {"unlimited", "one.xml", 5000000},
      // Most of the limit in large blocks: the address space reserved for
      // small blocks and not used must go to them.
      {"120000", "five.xml", 25000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.limit) + " " + c.source);
    auto result = run_process({"sh", "-c",
                               std::string("ulimit -v ") + c.limit + " && " + quoted(PLENDROW_PATH) + " " + c.source +
                                   " style.xsl out.txt"},
                              work_.path().string());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    EXPECT_EQ(fs::file_size(work_.path() / "out.txt"), c.output_size + 2);
  }
}

// A front-end run's report needs no room in the current directory: the
// output's report line says what is wrong with it. The worker run on its
// own needs room for its report file.
TEST_F(FaultTest, CurrentDirectoryThatTakesNoFileGivesTheOutputsReportLine) {
  struct Case {
    const char* name;
    std::string set_up;  // a shell command that ends in the directory
    std::string front_end_out;
    std::string worker_err;
  };
  for (const Case& c :
       {Case{"Full",
             "mkdir -p full && mount -t tmpfs -o size=64k tmpfs full && cp small.xml style.xsl full/ && "
             "cd full && (cat /dev/zero > filler 2>/dev/null; true)",
             "out.txt(0):can't write the output file: the disk is full\n",
             "zemblat: can't write the report file plendrow.tmp: the disk is full\n"},
        Case{"ReadOnly",
             "mkdir -p locked && cp small.xml style.xsl locked/ && "
             "mount --bind locked locked && mount -o remount,bind,ro locked && cd locked",
             "out.txt(0):can't create the output file: read-only file system\n",
             "zemblat: can't create the report file plendrow.tmp: read-only file system\n"}}) {
    SCOPED_TRACE(c.name);
    auto result = in_mount_namespace(c.set_up + " && \"$PLENDROW\" small.xml style.xsl out.txt");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, c.front_end_out);
    EXPECT_EQ(result.err, "");
    result = in_mount_namespace(c.set_up + " && \"$ZEMBLAT\" small.xml style.xsl out.txt");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.worker_err);
  }
}

TEST_F(FaultTest, CurrentDirectoryThatCannotBeListedStillRuns) {
  if (!test_support::linux_forms)
    GTEST_SKIP() << "the portable form opens a directory by reading it, which needs the right to list it";
  // Searchable and writable but not readable.
  auto result = as_unprivileged_user({"small.xml", "style.xsl", "out.txt"},
                                     fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                         fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec);
  fs::permissions(work_.path(), fs::perms::all);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read_file(work_.path() / "out.txt").size(), 10 * 100 + 2);
}

// The worker inherits the current directory: no program re-enters it by
// its path, which a user who cannot search a parent directory cannot use.
// (The documents lie elsewhere: the worker reads a relative path by its
// absolute form.)
TEST_F(FaultTest, CurrentDirectoryUnderAnUnsearchableParentStillRuns) {
  fs::path here = work_.path() / "p" / "q";
  fs::create_directories(here);
  fs::permissions(here, fs::perms::all);
  auto result = as_unprivileged_user({(work_.path() / "small.xml").string(), (work_.path() / "style.xsl").string(), "out.txt"},
                                     fs::perms::all, "cd p/q && chmod 000 ..");
  fs::permissions(work_.path() / "p", fs::perms::owner_all);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read_file(here / "out.txt").size(), 10 * 100 + 2);
}

// A current directory whose path is longer than PATH_MAX.
TEST_F(FaultTest, CurrentDirectoryWithAPathLongerThanTheSystemsLimitStillRuns) {
  const std::string name(230, 'd');
  auto result = run_process(
      {"bash", "-c",
       "top=$PWD; for i in $(seq 20); do mkdir " + name + " && cd " + name + " || exit 9; done; "
       "[ ${#PWD} -gt 4653 ] || exit 8; " + quoted(PLENDROW_PATH) + " \"$top/small.xml\" \"$top/style.xsl\" out.txt; "
       "status=$?; wc -c < out.txt; " + quoted(PLENDROW_PATH) + " missing.xml \"$top/style.xsl\" out.txt; "
       "cd \"$top\" && rm -rf " + name + "; exit $status"},
      work_.path().string());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), "1002\n");
  EXPECT_EQ(result.out.compare(5, 12, "missing.xml("), 0) << result.out;
}

TEST_F(FaultTest, OutputOnAFullFileSystemLeavesTheEarlierFileAndNoScratchFile) {
  EXPECT_EQ(on_full_file_system("style.xsl", "out.txt"),
            "full/out.txt(0):can't write the output file: the disk is full\nout.txt\nearlier\n");
}

TEST_F(FaultTest, WrittenFileOnAFullFileSystemIsReportedAndLeavesTheEarlierOne) {
  write_file(work_.path() / "writes.xsl",
             "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
             "xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'><xsl:template match='/'>"
             "<exsl:document href='big.txt' method='text'><xsl:value-of select='.'/></exsl:document>"
             "</xsl:template></xsl:stylesheet>");
  EXPECT_EQ(on_full_file_system("writes.xsl", "big.txt"),
            "writes.xsl(1):can't write full/big.txt: the disk is full\nbig.txt\nearlier\n");
}

TEST_F(FaultTest, OutputInAReadOnlyDirectoryLeavesTheEarlierFileUntouched) {
  auto result = in_mount_namespace(
      "mkdir -p locked && echo earlier > locked/out.txt && "
      "mount --bind locked locked && mount -o remount,bind,ro locked && "
      "\"$PLENDROW\" small.xml style.xsl locked/out.txt; status=$?; "
      "cat locked/out.txt; exit $status");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out.rfind("locked/out.txt(", 0), 0u) << result.out;
  EXPECT_NE(result.out.find("\nearlier\n"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("\nearlier\n") + 9, result.out.size()) << result.out;
}

TEST_F(FaultTest, OutputOnAFullDeviceIsReportedAndTheDeviceStays) {
  // A link to /dev/full: a device is written in place, and every write fails
  // as on a full disk; the link and the device stay as they were.
  fs::create_symlink("/dev/full", work_.path() / "out.txt");
  auto result = run_process({PLENDROW_PATH, "small.xml", "style.xsl", "out.txt"}, work_.path().string());
  EXPECT_EQ(result.out, "out.txt(0):can't write the output file: the disk is full\n");
  EXPECT_TRUE(fs::is_symlink(work_.path() / "out.txt"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Each message of a fault that no run of a sound system meets, made by that
// fault. A parameter that libxslt refuses without a word ("a parameter
// could not be set") has no such fault: libxslt 1.1.35 refuses one silently
// only when its dictionary takes no name of 10,000,000 bytes, and the
// kernel passes no argument longer than 128 KiB; a lack of memory there is
// reported as such.
TEST_F(FaultTest, EachFaultGivesItsOwnMessage) {
  write_file(work_.path() / "exslt.xsl",
             "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
             "xmlns:str='http://exslt.org/strings'><xsl:output method='text'/>"
             "<xsl:template match='/'><xsl:value-of select=\"str:padding(3, 'x')\"/></xsl:template>"
             "</xsl:stylesheet>");
  fs::create_directory(work_.path() / "lib");
  write_file(work_.path() / "lib/libexslt.so.0", "");
  write_file(work_.path() / "latin1.xsl",
             "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
             "<xsl:output method='text' encoding='ISO-8859-1'/><xsl:param name='t'/>"
             "<xsl:template match='/'><xsl:value-of select='$t'/></xsl:template></xsl:stylesheet>");
  struct Case {
    const char* name;
    std::string script;  // run by sh in the work directory, $PLENDROW naming the front end
    int status;
    std::string out;
    std::string err;
  };
  const std::string cannot_print = "can't write the report to standard output\n";
  const Case cases[] = {
      // Descriptors 0 to 4 taken under a limit of 6 leave one (those the
      // test's runner left open above it do not count): enough to load the
      // program, which takes one at a time, and one short of a pipe.
      {"NoDescriptorsForTheReportChannel",
       "exec 3</dev/null 4</dev/null 5>&- && ulimit -n 6 && exec \"$PLENDROW\" small.xml style.xsl out.txt", 1, "",
       "can't make the report channel: too many open files\n"},
      // A report line to print, and nowhere to print it.
      {"StandardOutputOnAFullDevice", "\"$PLENDROW\" missing.xml style.xsl out.txt >/dev/full", 1, "",
       cannot_print},
      // A FIFO whose reader has gone; the caller ignores SIGPIPE, so the
      // write fails rather than ending the front end.
      {"StandardOutputAPipeThatNobodyReads",
       "trap '' PIPE; mkfifo pipe; exec 4<>pipe 5>pipe 4<&-; rm pipe; "
       "\"$PLENDROW\" missing.xml style.xsl out.txt >&5",
       1, "", cannot_print},
      // The dynamic loader finds libexslt.so.0 first where LD_LIBRARY_PATH
      // says, and an empty file there is no library.
      {"ExsltLibraryThatCannotBeLoaded", "LD_LIBRARY_PATH=\"$PWD/lib\" \"$PLENDROW\" small.xml exslt.xsl out.txt", 0,
       "exslt.xsl(0):can't load the EXSLT library: " + (work_.path() / "lib/libexslt.so.0").string() +
           ": file too short\n",
       ""},
      // A parameter's bytes that are not UTF-8, which libxml2's ISO-8859-1
      // encoder cannot read; xsltproc says "I/O error : encoder error" and
      // writes nothing either.
      {"ResultThatTheOutputEncodingCannotTake",
       "\"$PLENDROW\" small.xml latin1.xsl out.txt \"t=$(printf 'a\\377b')\"", 0,
       "out.txt(0):the result could not be serialized\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(work_.path() / "out.txt", "earlier");
    auto result = run_process({"sh", "-c", "PLENDROW=" + quoted(PLENDROW_PATH) + "\n" + c.script},
                              work_.path().string());
    EXPECT_EQ(result.exit_code, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(read_file(work_.path() / "out.txt"), "earlier");
  }
}

// The report channel made to fail under the front end's read: another
// process takes the front end's reading end by pidfd_getfd(2) and makes it
// non-blocking, so that, once the report line is read and the worker holds
// the channel open, the next read fails with EAGAIN. The worker is a
// stand-in beside a copy of plendrow, which says where the front end and
// its channel are and writes its line when told.
TEST_F(FaultTest, ReportChannelThatFailsUnderTheReadIsReported) {
  fs::create_directory(work_.path() / "bin");
  fs::copy_file(PLENDROW_PATH, work_.path() / "bin/plendrow");
  write_script(work_.path() / "bin/zemblat",
               "readlink /proc/self/fd/\"$PLENDROW_REPORT_CHANNEL\" > channel.tmp && mv channel.tmp channel.txt\n"
               "for i in $(seq 3000); do [ -e go ] && break; sleep 0.01; done\n"
               "printf 'a.xml(1):bad\\r\\n' >&\"$PLENDROW_REPORT_CHANNEL\"\n"
               // Holds the channel open until the front end has given up
               // reading and waits for this process.
               "for i in $(seq 3000); do [ \"$(cat /proc/$PPID/wchan)\" = do_wait ] && exit 0; sleep 0.01; done\n");
  auto started = test_support::start_process({(work_.path() / "bin/plendrow").string(), "a.xml", "b.xsl", "c.html"},
                                             work_.path().string());
  fs::path channel_file = work_.path() / "channel.txt";
  for (int i = 0; i < 3000 && !fs::exists(channel_file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string channel = read_file(channel_file);
  channel = channel.substr(0, channel.find('\n'));
  // The front end: the one process with the channel open that is not the worker.
  pid_t front = -1;
  int reading_end = -1;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code ignored;
    if (fs::read_symlink(entry.path() / "exe", ignored) != work_.path() / "bin/plendrow") continue;
    for (const auto& fd : fs::directory_iterator(entry.path() / "fd", ignored)) {
      if (fs::read_symlink(fd.path(), ignored).string() != channel) continue;
      front = std::stoi(entry.path().filename().string());
      reading_end = std::stoi(fd.path().filename().string());
    }
  }
  ASSERT_NE(front, -1) << channel;
  auto wchan = [&] { return read_file("/proc/" + std::to_string(front) + "/wchan"); };
  for (int i = 0; i < 3000 && wchan().find("pipe_read") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(wchan().find("pipe_read"), std::string::npos) << wchan();
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, front, 0));
  ASSERT_NE(pidfd, -1) << std::strerror(errno);
  int taken = static_cast<int>(syscall(SYS_pidfd_getfd, pidfd, reading_end, 0));
  ASSERT_NE(taken, -1) << std::strerror(errno);
  ASSERT_EQ(fcntl(taken, F_SETFL, fcntl(taken, F_GETFL) | O_NONBLOCK), 0);
  close(taken);
  close(pidfd);
  write_file(work_.path() / "go", "");
  auto result = test_support::finish_process(std::move(started));
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "a.xml(1):bad\n");
  EXPECT_EQ(result.err, "can't read the report channel\n");
}

TEST_F(FaultTest, SourceOrStylesheetThatIsNoReadableFileGivesAReportLine) {
  fs::create_directory(work_.path() / "directory.xml");
  ASSERT_EQ(mkfifo((work_.path() / "fifo.xml").c_str(), 0666), 0);
  write_file(work_.path() / "secret.xml", "<doc/>");
  fs::permissions(work_.path() / "secret.xml", fs::perms::none);
  for (const char* input : {"directory.xml", "fifo.xml", "secret.xml"}) {
    SCOPED_TRACE(input);
    auto as_source = as_unprivileged_user({input, "style.xsl", "out.txt"});
    expect_report_line(as_source, input);
    auto as_stylesheet = as_unprivileged_user({"small.xml", input, "out.txt"});
    expect_report_line(as_stylesheet, input);
    EXPECT_FALSE(fs::exists(work_.path() / "out.txt"));
  }
}

}  // namespace
