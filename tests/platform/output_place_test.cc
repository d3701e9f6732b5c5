// The output's place, taken once: whatever is done to the names on the way
// to it afterwards, the output goes into the directory taken, a link that
// the user named at its name is followed, and one put there since is not.
#include "platform/output_place.h"

#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

namespace {

struct PlaceCase {
  const char* name;
  std::string output;  // beneath the test directory, which holds o/, real/ and outside/
  std::function<void(const fs::path&)> before;     // before the place is taken
  std::function<void(const fs::path&)> meanwhile;  // after it is taken
  int error;            // of start; 0 when it starts
  std::string written;  // where the new text then is, beneath the test directory
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class OutputPlaceTest : public testing::TestWithParam<PlaceCase> {
 protected:
  void SetUp() override {
    for (const char* directory : {"o", "real", "outside"}) fs::create_directory(dir_.path() / directory);
    write_file(dir_.path() / "real/target", "earlier");
    write_file(dir_.path() / "outside/out.txt", "outside");
  }

  test_support::TempDir dir_;
};

TEST_P(OutputPlaceTest, PutsTheOutputWhereItWasTaken) {
  const PlaceCase& c = GetParam();
  const fs::path& d = dir_.path();
  c.before(d);
  platform::OutputPlace place;
  platform::SystemError error;
  ASSERT_TRUE(place.open((d / c.output).string(), &error)) << platform::describe(error);
  c.meanwhile(d);
  platform::ReplacementFile file;
  bool started = place.start(&file, &error);
  EXPECT_EQ(started ? 0 : error.code, c.error) << platform::describe(error);
  if (started) {
    ASSERT_TRUE(file.write("new", 3, &error)) << platform::describe(error);
    ASSERT_TRUE(file.commit(&error)) << platform::describe(error);
  }
  if (!c.written.empty()) {
    EXPECT_EQ(read_file(d / c.written), "new");
  }
  EXPECT_EQ(read_file(d / "outside/out.txt"), "outside");
  for (const auto& entry : fs::recursive_directory_iterator(d))
    EXPECT_EQ(entry.path().filename().string().find(".plendrow-"), std::string::npos) << entry.path();
}

auto nothing = [](const fs::path&) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputPlaceTest,
    testing::Values(
        PlaceCase{"AsNamed", "o/out.txt", nothing, nothing, 0, "o/out.txt"},
        // Another user's swap in a shared directory: the directory itself
        // moves away and a link to one outside takes its name.
        PlaceCase{"DirectorySwappedForALink", "o/out.txt", nothing,
                  [](const fs::path& d) {
                    fs::rename(d / "o", d / "moved");
                    fs::create_directory_symlink(d / "outside", d / "o");
                  },
                  0, "moved/out.txt"},
        PlaceCase{"LinkPutAtTheName", "o/out.txt", nothing,
                  [](const fs::path& d) { fs::create_symlink(d / "outside/out.txt", d / "o/out.txt"); },
                  platform::link_put_there, ""},
        PlaceCase{"LinkPutInPlaceOfTheFile", "o/out.txt",
                  [](const fs::path& d) { write_file(d / "o/out.txt", "earlier"); },
                  [](const fs::path& d) {
                    fs::create_symlink(d / "outside/out.txt", d / "o/link");
                    fs::rename(d / "o/link", d / "o/out.txt");
                  },
                  platform::link_put_there, ""},
        // The user named a link: it is followed, and stays.
        PlaceCase{"LinkNamedByTheUser", "o/out.txt",
                  [](const fs::path& d) { fs::create_symlink("../real/target", d / "o/out.txt"); }, nothing, 0,
                  "real/target"},
        PlaceCase{"DirectoryNamedThroughALink", "through/out.txt",
                  [](const fs::path& d) { fs::create_directory_symlink("real", d / "through"); },
                  [](const fs::path& d) {
                    fs::remove(d / "through");
                    fs::create_directory_symlink("outside", d / "through");
                  },
                  0, "real/out.txt"}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(OutputPlaceDevicesTest, WritesADeviceInPlace) {
  platform::OutputPlace place;
  platform::SystemError error;
  ASSERT_TRUE(place.open("/dev/null", &error)) << platform::describe(error);
  platform::ReplacementFile file;
  ASSERT_TRUE(place.start(&file, &error)) << platform::describe(error);
  EXPECT_TRUE(file.write("new", 3, &error));
  EXPECT_TRUE(file.commit(&error)) << platform::describe(error);
}

TEST(OutputPlaceDirectoriesTest, RefusesADirectoryAndTellsWhenItsOwnIsRemoved) {
  test_support::TempDir dir;
  fs::create_directory(dir.path() / "o");
  platform::OutputPlace place;
  platform::SystemError error;
  for (const char* directory : {"o/", "o/.", "o/.."}) {
    EXPECT_FALSE(place.open((dir.path() / directory).string(), &error)) << directory;
    EXPECT_EQ(error.code, EISDIR) << directory;
  }
  ASSERT_TRUE(place.open((dir.path() / "o/out.txt").string(), &error)) << platform::describe(error);
  EXPECT_FALSE(place.removed());
  ASSERT_EQ(rmdir((dir.path() / "o").c_str()), 0);
  EXPECT_TRUE(place.removed());
}

// Where the directory was removed, only a directory made again at its name
// is taken again: a link put there is not followed.
TEST(OutputPlaceDirectoriesTest, TakesAgainOnlyADirectoryMadeAgain) {
  test_support::TempDir dir;
  fs::create_directory(dir.path() / "o");
  fs::create_directory(dir.path() / "outside");
  platform::OutputPlace place;
  platform::SystemError error;
  ASSERT_TRUE(place.open((dir.path() / "o/out.txt").string(), &error)) << platform::describe(error);
  ASSERT_EQ(rmdir((dir.path() / "o").c_str()), 0);
  fs::create_directory_symlink(dir.path() / "outside", dir.path() / "o");
  EXPECT_FALSE(place.open_again(&error));
  EXPECT_EQ(error.code, platform::link_put_there) << platform::describe(error);
  fs::remove(dir.path() / "o");
  fs::create_directory(dir.path() / "o");
  ASSERT_TRUE(place.open_again(&error)) << platform::describe(error);
  EXPECT_FALSE(place.removed());
  platform::ReplacementFile file;
  ASSERT_TRUE(place.start(&file, &error)) << platform::describe(error);
  ASSERT_TRUE(file.write("new", 3, &error));
  ASSERT_TRUE(file.commit(&error)) << platform::describe(error);
  EXPECT_EQ(read_file(dir.path() / "o/out.txt"), "new");
  EXPECT_TRUE(fs::is_empty(dir.path() / "outside"));
}

}  // namespace
