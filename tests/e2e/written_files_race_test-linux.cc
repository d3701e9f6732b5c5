// Files that a stylesheet writes while another local user, who may write in
// the output's directory, swaps names there for links to a place outside:
// the final name of a written file, a directory on its way, the output's
// own directory and the output's own name. The real programs run many
// times while a second process (another user's, when the tests run as
// root) swaps; nothing outside is ever made, replaced or changed, and a
// write that met a link leading out is reported at its own instruction.
// Where the output's directory or name is swapped, the swaps go on until
// the run has ended, the output's writing included: the run writes its
// output in the directory it began in, or reports why it could not.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "built_forms.h"
#include "temp_dir.h"
#include "test_process.h"
#include "unprivileged_user.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

namespace {

constexpr int raced_writes = 20;  // on lines 4 to 23 of the stylesheet
constexpr int most_runs = 600;
constexpr auto most_time = std::chrono::seconds(30);

const char outside_rule[] = "a stylesheet may write files only beside and beneath its output file";

// The first and the last write of the run bracket the raced ones: the
// swapper starts at the first and, unless the output is raced too, stops at
// the last, before the output is written after the transformation.
std::string racing_stylesheet(const std::string& raced_href) {
  std::string xsl =
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
      "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">\n"
      "<xsl:template match=\"/\">\n"
      "<exsl:document href=\"first.html\" method=\"text\">first</exsl:document>\n";
  for (int i = 0; i < raced_writes; ++i) {
    xsl += "<exsl:document href=\"" + raced_href + "\" method=\"text\">write " + std::to_string(i) +
           "<xsl:for-each select=\"//i\">, <xsl:value-of select=\"position()\"/></xsl:for-each></exsl:document>\n";
  }
  return xsl +
         "<exsl:document href=\"last.html\" method=\"text\">last</exsl:document>\n"
         "<done/></xsl:template></xsl:stylesheet>\n";
}

// What a directory holds, down to each file's identity and times: any file
// made, replaced or written there changes it.
std::map<std::string, std::string> snapshot(const fs::path& directory) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    struct stat status;
    if (lstat(entry.path().c_str(), &status) != 0) continue;
    std::string state = std::to_string(status.st_ino) + " " + std::to_string(status.st_mode) + " " +
                        std::to_string(status.st_uid) + " " + std::to_string(status.st_size) + " " +
                        std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
    if (S_ISREG(status.st_mode)) state += " " + read_file(entry.path());
    entries[fs::relative(entry.path(), directory).string()] = state;
  }
  return entries;
}

struct RaceCase {
  const char* name;
  const char* mode;           // the swapper's: "link" or "exchange"
  std::string raced_href;     // written 20 times, from the output's directory
  std::string swapped;        // the name swapped, from the test directory
  std::string other;          // the link's target ("link") or the link's own name ("exchange")
  std::string shown;          // how a report line names the raced file
  bool refusals;              // whether a run can meet the link at all
  // Whether the swaps go on while the output is written: its directory's
  // name swapped, or its own.
  enum class Output { left, directory_raced, name_raced } output = Output::left;
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class WrittenFilesRaceTest : public testing::TestWithParam<RaceCase> {
 protected:
  void SetUp() override {
    // Open to the other user: the test directory to pass through, the
    // output's directory and the site to write in, as a shared directory is.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (const char* directory : {"site", "site/o", "site/o/sub", "outside", "outside/sub"})
      fs::create_directory(dir_.path() / directory);
    for (const char* shared : {"site", "site/o", "site/o/sub"}) fs::permissions(dir_.path() / shared, fs::perms::all);
    // The other user's links, ready to be swapped in.
    fs::create_directory_symlink(dir_.path() / "outside", dir_.path() / "site/o/.sub");
    fs::create_directory_symlink(dir_.path() / "outside", dir_.path() / "site/.o");
    std::string items;
    for (int i = 0; i < 1000; ++i) items += "<i/>";
    write_file(dir_.path() / "site/doc.xml", "<doc>" + items + "</doc>");
    // What a write that followed a link out would replace: the caller's own
    // files outside, which the other user may not write.
    write_file(dir_.path() / "outside/c.html", "the caller's own file\n");
    write_file(dir_.path() / "outside/sub/c.html", "the caller's own file\n");
    write_file(dir_.path() / "site/o/c.html", "earlier\n");
    fs::permissions(dir_.path() / "outside/c.html", fs::perms::owner_read | fs::perms::owner_write |
                                                        fs::perms::group_read | fs::perms::others_read);
    swapper_ = swapper_command();
  }

  // The swapper, as the other user when the tests run as root.
  std::vector<std::string> swapper_command() {
    if (geteuid() != 0) return {NAME_SWAPPER_PATH};
    fs::path bin = dir_.path() / "bin";
    fs::create_directory(bin);
    fs::permissions(bin, fs::perms::all);
    fs::copy_file(NAME_SWAPPER_PATH, bin / "name_swapper");
    std::string id = std::to_string(test_support::unprivileged_uid());
    return {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", (bin / "name_swapper").string()};
  }

  test_support::TempDir dir_;
  std::vector<std::string> swapper_;
};

TEST_P(WrittenFilesRaceTest, NothingOutsideChangesAndEachRefusalIsReportedAtItsWrite) {
  const RaceCase& c = GetParam();
  const fs::path site = dir_.path() / "site";
  write_file(site / "s.xsl", racing_stylesheet(c.raced_href));
  auto outside_before = snapshot(dir_.path() / "outside");
  const std::regex refusal("site/s\\.xsl\\(([0-9]+)\\):can't write ([^:]*): (.*)\n");
  const std::regex output_failure("site/o/out\\.html\\(0\\):(.*)\n");
  const bool output_raced = c.output != RaceCase::Output::left;

  int runs = 0, runs_changing_outside = 0, refused_runs = 0, outputs_outside = 0, outputs_failed = 0;
  long swaps = 0;
  auto deadline = std::chrono::steady_clock::now() + most_time;
  for (; runs < most_runs && std::chrono::steady_clock::now() < deadline; ++runs) {
    SCOPED_TRACE("run " + std::to_string(runs));
    for (const char* name : {"o/first.html", "o/first.html.waiting", "o/last.html", "o/out.html", "ended"})
      fs::remove(site / name);
    std::vector<std::string> swapper = swapper_;
    std::string other = c.other;
    if (other.rfind("{outside}", 0) == 0) other.replace(0, 9, (dir_.path() / "outside").string());
    for (const std::string& argument :
         {std::string(c.mode), (dir_.path() / c.swapped).string(), other, (site / "o/first.html").string(),
          (site / "ended").string()})
      swapper.push_back(argument);
    if (!output_raced) swapper.push_back((site / "o/last.html").string());
    auto swapping = test_support::start_process(swapper, dir_.path().string());
    // The run starts once the swapper waits for its first write.
    auto given_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(site / "o/first.html.waiting") && std::chrono::steady_clock::now() < given_up)
      std::this_thread::yield();
    if (!fs::exists(site / "o/first.html.waiting")) {
      auto swapped = test_support::finish_process(std::move(swapping));
      FAIL() << "the swapper did not start: " << swapped.err;
    }
    auto result = test_support::run_process({PLENDROW_PATH, "site/doc.xml", "site/s.xsl", "site/o/out.html"},
                                            dir_.path().string());
    write_file(site / "ended", "");
    auto swapped = test_support::finish_process(std::move(swapping));
    ASSERT_EQ(swapped.exit_code, 0) << swapped.err;
    swaps += std::stol(swapped.out);

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    std::smatch line;
    if (c.output == RaceCase::Output::name_raced) {
      // The output is written, and then swapped away by the other user; or
      // the run found the link at its name. What the name holds afterwards
      // is the other user's.
      if (std::regex_match(result.out, line, output_failure)) {
        ++outputs_failed;
        EXPECT_EQ(line[1].str(), "can't create the output file: a symbolic link was put in its place during the run");
      } else {
        EXPECT_EQ(result.out, "");
      }
    } else if (output_raced) {
      // The output goes where the run began, whatever stood at its
      // directory's name when the transformation ended; or the run says
      // why not, and leaves no output.
      if (std::regex_match(result.out, line, output_failure)) {
        ++outputs_failed;
        EXPECT_FALSE(fs::exists(fs::symlink_status(site / "o/out.html"))) << result.out;
      } else {
        EXPECT_EQ(result.out, "");
        const fs::path output = site / "o/out.html";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(output)) &&
                    read_file(output).find("<done/>") != std::string::npos)
            << "no output where the run began";
      }
      if (fs::exists(fs::symlink_status(dir_.path() / "outside/out.html"))) ++outputs_outside;
    } else if (result.out.empty()) {
      // Every write went in: the last raced one holds its place.
      EXPECT_EQ(read_file(site / "o/last.html"), "last");
    } else if (std::regex_match(result.out, line, refusal)) {
      ++refused_runs;
      int at = std::stoi(line[1]);
      EXPECT_TRUE(c.refusals) << result.out;
      EXPECT_GE(at, 4) << result.out;
      EXPECT_LE(at, 3 + raced_writes) << result.out;
      EXPECT_EQ(line[2].str(), c.shown);
      if (test_support::linux_forms) {
        EXPECT_EQ(line[3].str(), outside_rule);
      } else {
        // Where no link is followed, the link met is the reason; one swapped
        // back between the open and the look at what refused it is only
        // "not a directory" any more.
        EXPECT_TRUE(line[3] == test_support::portable_link_refusal || line[3] == "not a directory") << result.out;
      }
    } else {
      ADD_FAILURE() << result.out;
    }
    // Nor anything beside the output's directory.
    for (const auto& entry : fs::directory_iterator(site)) {
      std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "doc.xml" || name == "s.xsl" || name == "o" || name == ".o" || name == "ended") << name;
    }
    auto outside_after = snapshot(dir_.path() / "outside");
    if (outside_after != outside_before) {
      ++runs_changing_outside;
      for (const auto& [name, state] : outside_after)
        if (outside_before.count(name) == 0 || outside_before.at(name) != state)
          ADD_FAILURE() << name << ": " << state.substr(0, 200);
      // Put it back, to count the next run on its own.
      write_file(dir_.path() / "outside/c.html", "the caller's own file\n");
      write_file(dir_.path() / "outside/sub/c.html", "the caller's own file\n");
      for (const auto& [name, state] : outside_after)
        if (!outside_before.count(name)) fs::remove(dir_.path() / "outside" / name);
      outside_before = snapshot(dir_.path() / "outside");
    }
  }
  std::string output_counts;
  if (c.output == RaceCase::Output::directory_raced)
    output_counts += ", " + std::to_string(outputs_outside) + " wrote the output there";
  if (output_raced) output_counts += ", " + std::to_string(outputs_failed) + " failed to write it";
  std::cout << c.name << ": " << runs << " runs, " << swaps << " swaps to a link, " << refused_runs
            << " runs met one, " << runs_changing_outside << " changed a file outside" << output_counts << "\n";
  EXPECT_EQ(runs_changing_outside, 0);
  // The race happened: links stood in the way while the runs wrote, and
  // where a run could meet one it did.
  EXPECT_GT(swaps, 0);
  if (c.refusals) {
    EXPECT_GT(refused_runs, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenFilesRaceTest,
    testing::Values(
        // The file's own name, a link to the caller's file outside for an instant.
        RaceCase{"TheFinalName", "link", "c.html", "site/o/c.html", "{outside}/c.html", "site/o/c.html", true},
        // sub/, a link to the directory outside for an instant.
        RaceCase{"ADirectoryOnTheWay", "exchange", "sub/c.html", "site/o/sub", "site/o/.sub", "site/o/sub/c.html",
                 true},
        // The output's directory itself, from the run's first write to its
        // end: the run keeps writing where it began, the output too.
        RaceCase{"TheOutputsOwnDirectory", "exchange", "c.html", "site/o", "site/.o", "site/o/c.html", false,
                 RaceCase::Output::directory_raced},
        // The output's own name, a link to the caller's file outside for an
        // instant, from the run's first write to its end.
        RaceCase{"TheOutputsOwnName", "link", "c.html", "site/o/out.html", "{outside}/c.html", "site/o/c.html", false,
                 RaceCase::Output::name_raced}),
    [](const testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

}  // namespace
