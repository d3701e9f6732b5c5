// The output's missing directories: which they are, making them, and
// removing only those made, each only while empty.
#include "worker/output_directories.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace fs = std::filesystem;

using worker::missing_directories;
using worker::OutputDirectories;

namespace {

struct MissingCase {
  const char* name;
  std::string output;  // beneath the test directory, where a/ and a/file stand
  std::vector<std::string> missing;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingDirectoriesTest : public testing::TestWithParam<MissingCase> {
 protected:
  void SetUp() override {
    fs::create_directory(dir_.path() / "a");
    test_support::write_file(dir_.path() / "a/file", "");
  }
  test_support::TempDir dir_;
};

// Innermost first, up to the first directory that stands (or anything else:
// making one beneath a file fails, and says so).
TEST_P(MissingDirectoriesTest, AreThoseBeforeTheFirstThatStands) {
  std::string root = dir_.path().string() + "/";
  std::vector<std::string> expected;
  for (const std::string& missing : GetParam().missing) expected.push_back(root + missing);
  EXPECT_EQ(missing_directories(root + GetParam().output), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingDirectoriesTest,
    testing::Values(MissingCase{"NoneMissing", "a/out.html", {}},
                    MissingCase{"Several", "a/b/c/out.html", {"a/b/c", "a/b"}},
                    MissingCase{"DoubledSlashes", "a//b//out.html", {"a//b"}},
                    MissingCase{"BeneathAFile", "a/file/b/out.html", {}},
                    MissingCase{"FromTheTop", "x/y/out.html", {"x/y", "x"}}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST(MissingDirectoriesOfAPlainName, AreNone) {
  EXPECT_TRUE(missing_directories("out.html").empty());
  EXPECT_TRUE(missing_directories("/out.html").empty());
}

TEST(OutputDirectoriesTest, AreMadeWithTheUmasksModeAndRemovedOnlyWhileEmpty) {
  test_support::TempDir dir;
  std::string root = dir.path().string();
  OutputDirectories directories;
  mode_t earlier = umask(022);
  EXPECT_FALSE(directories.make(root + "/x/y/z/out.html"));
  umask(earlier);
  EXPECT_EQ(fs::status(root + "/x/y/z").permissions(), fs::perms(0755));
  test_support::write_file(root + "/x/kept.txt", "finished");
  directories.remove();
  EXPECT_FALSE(fs::exists(root + "/x/y"));
  EXPECT_TRUE(fs::exists(root + "/x/kept.txt"));
}

// A dangling link is no directory, and nothing can be made in its place.
TEST(OutputDirectoriesTest, ThatCannotBeMadeAreAReportLineForTheOutput) {
  test_support::TempDir dir;
  std::string root = dir.path().string();
  fs::create_symlink("nowhere", root + "/link");
  OutputDirectories directories;
  std::optional<protocol::ReportLine> failure = directories.make(root + "/link/y/out.html");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->path, root + "/link/y/out.html");
  EXPECT_EQ(failure->line, 0);
  EXPECT_EQ(failure->reason, "can't make the directory " + root + "/link: file exists");
  EXPECT_TRUE(fs::is_symlink(root + "/link"));
}

}  // namespace
