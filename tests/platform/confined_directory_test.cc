// Finding files beneath a directory: what stays beneath it is found, with
// the directories on its way made; whatever leads out is refused by the
// system, and nothing outside is touched.
#include "platform/confined_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "built_forms.h"
#include "open_beneath.h"
#include "platform/replacement_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using test_support::write_file;

namespace {

// root/ holds sub/ and file, links that stay beneath (inside -> sub,
// to_file -> sub/target) and links that lead out (up -> .., outside ->
// the directory above, absolute -> /tmp/...); above it, beside/.
class ConfinedDirectoryTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test's body from running, so no test works on a half-made tree.
  // The directory is opened last, when all the entries stand.
  void SetUp() override {
    fs::create_directories(root() / "sub");
    fs::create_directory(top_.path() / "beside");
    write_file(root() / "file", "earlier");
    write_file(root() / "sub/target", "target");
    write_file(top_.path() / "beside/x", "beside");
    fs::create_directory_symlink("sub", root() / "inside");
    fs::create_symlink("sub/target", root() / "to_file");
    fs::create_directory_symlink("..", root() / "up");
    // A relative target is read from the directory that holds the link, so ../beside in root/
    // names the sibling of root/. The link named absolute reaches the same directory by a full
    // path, which has to be refused as well.
    fs::create_directory_symlink("../beside", root() / "outside");
    fs::create_directory_symlink(top_.path() / "beside", root() / "absolute");
    fs::create_symlink("../beside/x", root() / "to_beside");
    // Each of the two links names the other, so following either never ends. The first may be made
    // before its target exists, since a symbolic link is only text until it is followed.
    fs::create_symlink("loop_b", root() / "loop_a");
    fs::create_symlink("loop_a", root() / "loop_b");
    ASSERT_EQ(mkfifo((root() / "fifo").c_str(), 0666), 0);
    platform::SystemError error;
    ASSERT_TRUE(directory_.open(root().string(), &error)) << platform::describe(error);
  }

  fs::path root() const { return top_.path() / "root"; }

  // Device and inode say which file a path reaches, whatever way led there, so places can be
  // compared where their paths are spelled differently. stat follows links: the identity is that
  // of the target, not of the link.
  platform::FileIdentity identity_of(const fs::path& path) {
    struct stat status;
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  }

  // Members are destroyed in reverse order, so directory_ goes before the temporary tree beneath
  // it. Keep top_ first.
  test_support::TempDir top_;
  platform::ConfinedDirectory directory_;
};

struct FoundCase {
  const char* path;
  const char* directory;  // where the name stands, relative to root
  const char* name;
  bool exists;
  bool through_link = false;  // found only by following a link that stays beneath
};

// The directory and name expected are those where the file really stands, after dots, doubled
// slashes and links are resolved: ./sub//new gives sub and new, and to_file gives sub and target.
TEST_F(ConfinedDirectoryTest, FindsWhatStaysBeneath) {
  for (const FoundCase& c : {
           FoundCase{"new", ".", "new", false},
           FoundCase{"file", ".", "file", true},
           FoundCase{"made/on/the/way", "made/on/the", "way", false},
           FoundCase{"./sub//new", "sub", "new", false},
           FoundCase{"sub/../file", ".", "file", true},
           FoundCase{"inside/target", "sub", "target", true, true},
           FoundCase{"to_file", "sub", "target", true, true},
       }) {
    SCOPED_TRACE(c.path);
    platform::ConfinedFile file;
    platform::SystemError error;
    // Without linux_forms even a link that stays beneath is an error, with a code of its own.
    // Nothing was found then, so the checks on the file are skipped.
    if (c.through_link && !test_support::linux_forms) {
      EXPECT_FALSE(directory_.find_file(c.path, &file, &error));
      EXPECT_EQ(error.code, platform::link_on_the_way) << platform::describe(error);
      continue;
    }
    ASSERT_TRUE(directory_.find_file(c.path, &file, &error)) << platform::describe(error);
    EXPECT_EQ(file.location().name, c.name);
    // This has to come after find_file: for made/on/the/way the directory made/on/the does not
    // exist until that call makes it.
    EXPECT_EQ(file.location().directory, identity_of(root() / c.directory));
    EXPECT_EQ(file.exists(), c.exists);
    if (c.exists) {
      EXPECT_EQ(file.identity(), identity_of(root() / c.directory / c.name));
    } else {
      // Only the directories on the way are made, not the file itself: after made/on/the/way is
      // found, way is still missing.
      EXPECT_FALSE(fs::exists(root() / c.directory / c.name));
    }
  }
}

// What a second look at a name found says after the name or its directory
// changed: a file found again is the file there now; anything that asks for
// the way to be walked again says false.
TEST_F(ConfinedDirectoryTest, LookingAgainSeesWhatStandsThereNow) {
  struct Change {
    const char* what;
    std::function<void(const fs::path& made)> change;  // on made/on/the/way
    bool still_there;
    bool exists;
  };
  // The link put there, ../../../file, climbs from made/on/the back to root/ and reaches a regular
  // file beneath it. The second look still has to say false, so the link itself decides and not
  // where it leads. The last change can remove the directory with a plain remove because way was
  // never made in it.
  for (const Change& c : {
           Change{"nothing", [](const fs::path&) {}, true, false},
           Change{"a file made", [](const fs::path& p) { write_file(p, "new"); }, true, true},
           Change{"a link put there", [](const fs::path& p) { fs::create_symlink("../../../file", p); }, false,
                  false},
           Change{"a directory made", [](const fs::path& p) { fs::create_directory(p); }, false, false},
           Change{"its directory removed", [](const fs::path& p) { fs::remove(p.parent_path()); }, false, false},
       }) {
    SCOPED_TRACE(c.what);
    // A change leaves a file, a link or a directory at way, or takes its directory away. Clearing
    // made/ lets the next find_file build the same start again, with nothing at the name.
    fs::remove_all(root() / "made");
    platform::ConfinedFile file;
    platform::SystemError error;
    ASSERT_TRUE(directory_.find_file("made/on/the/way", &file, &error)) << platform::describe(error);
    ASSERT_FALSE(file.exists());
    c.change(root() / "made/on/the/way");
    EXPECT_EQ(file.look_again(), c.still_there);
    // After false nothing is asked of the file any more, so the exists column counts only in rows
    // that are still there.
    if (!c.still_there) continue;
    EXPECT_EQ(file.exists(), c.exists);
    if (c.exists) {
      EXPECT_EQ(file.identity(), identity_of(root() / "made/on/the/way"));
    }
  }
}

// The path is a std::string because one row is an absolute path put together at run time from the
// temporary directory.
struct RefusedCase {
  std::string path;
  int code;
  bool through_link = false;  // the portable form stops at the link itself
};

// In sub/../../beside/x the first .. comes back to root/ and the second leaves it, which is
// refused, while the test above finds sub/../file. The row outside/made/x is there for the check
// at the end: if directories were made through the link, beside/made would exist.
TEST_F(ConfinedDirectoryTest, RefusesWhatLeadsOutOrIsNoRegularFile) {
  for (const RefusedCase& c : {
           RefusedCase{"../beside/x", platform::leads_outside},
           RefusedCase{"sub/../../beside/x", platform::leads_outside},
           RefusedCase{(top_.path() / "beside/x").string(), platform::leads_outside},
           RefusedCase{"up/beside/x", platform::leads_outside, true},
           RefusedCase{"outside/x", platform::leads_outside, true},
           RefusedCase{"absolute/x", platform::leads_outside, true},
           RefusedCase{"to_beside", platform::leads_outside, true},
           RefusedCase{"outside/made/x", platform::leads_outside, true},
           RefusedCase{"loop_a", ELOOP, true},
           RefusedCase{"fifo", platform::not_a_regular_file},
           RefusedCase{"sub", EISDIR},
           RefusedCase{"sub/", EISDIR},
           RefusedCase{"..", EISDIR},
           RefusedCase{"file/x", ENOTDIR},
       }) {
    SCOPED_TRACE(c.path);
    platform::ConfinedFile file;
    platform::SystemError error;
    EXPECT_FALSE(directory_.find_file(c.path, &file, &error));
    // With linux_forms a link is followed and the place it leads to gives the code, so outside/x
    // counts as leading outside and loop_a as a loop. In the other form all the rows marked
    // through_link end with the one code for a link on the way.
    int code = c.through_link && !test_support::linux_forms ? platform::link_on_the_way : c.code;
    EXPECT_EQ(error.code, code) << platform::describe(error);
  }
  // Nothing was made outside on the way.
  EXPECT_FALSE(fs::exists(top_.path() / "beside/made"));
  EXPECT_EQ(test_support::read_file(top_.path() / "beside/x"), "beside");
}

TEST_F(ConfinedDirectoryTest, RefusesADevice) {
  // A character device that is never opened; only a process that may make
  // devices can make one.
  if (mknod((root() / "device").c_str(), S_IFCHR | 0666, 0) != 0)
    GTEST_SKIP() << "this process may not make a device: " << std::strerror(errno);
  platform::ConfinedFile file;
  platform::SystemError error;
  EXPECT_FALSE(directory_.find_file("device", &file, &error));
  // The same code as for the fifo: what counts is that the entry is no regular file, not which
  // other kind it is.
  EXPECT_EQ(error.code, platform::not_a_regular_file);
}

TEST_F(ConfinedDirectoryTest, ReplacementTakesTheNameFoundAndLeavesTheLinkAlone) {
  if (!test_support::linux_forms) GTEST_SKIP() << "the portable form follows no link to find a name";
  platform::ConfinedFile file;
  platform::ReplacementFile replacement;
  platform::SystemError error;
  ASSERT_TRUE(directory_.find_file("to_file", &file, &error));
  // The handle and the name are those of the file found, sub/ and target, so the path to_file
  // plays no part from here on.
  ASSERT_TRUE(replacement.create_at(file.directory_handle(), file.location().name, &error)) << platform::describe(error);
  ASSERT_TRUE(replacement.write("new", 3, &error));
  EXPECT_EQ(test_support::read_file(root() / "sub/target"), "target");  // until committed
  ASSERT_TRUE(replacement.commit(&error)) << platform::describe(error);
  EXPECT_EQ(test_support::read_file(root() / "sub/target"), "new");
  EXPECT_TRUE(fs::is_symlink(root() / "to_file"));
  // sub/ held one regular file before, its target. Still one after the commit means that the new
  // text took that name and that no second file stayed behind.
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(root() / "sub")) entries += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1u);  // no scratch file beside it
}

// The inner block is the point of the test: the replacement is destroyed at its end without a
// commit, and the checks have to come after that. The text was written by then, so there is
// something to clean up.
TEST_F(ConfinedDirectoryTest, ReplacementNotCommittedLeavesNothing) {
  {
    platform::ConfinedFile file;
    platform::ReplacementFile replacement;
    platform::SystemError error;
    ASSERT_TRUE(directory_.find_file("file", &file, &error));
    ASSERT_TRUE(replacement.create_at(file.directory_handle(), file.location().name, &error));
    ASSERT_TRUE(replacement.write("new", 3, &error));
  }
  EXPECT_EQ(test_support::read_file(root() / "file"), "earlier");
  for (const auto& entry : fs::directory_iterator(root()))
    EXPECT_EQ(entry.path().filename().string().find(".plendrow-"), std::string::npos) << entry.path();
}

// The entry as it stands: what another user may have put at the name since
// it was found is refused, never followed or written, and nothing is left.
struct EntryCase {
  const char* name;
  int code;
};

// create_entry takes the name as it stands in the open directory. Even to_file is refused here,
// though its target lies beneath root/ and find_file may follow it. The fifo is refused because no
// process has it open for reading.
TEST_F(ConfinedDirectoryTest, ReplacementOfAnEntryFollowsNoLinkThere) {
  for (const EntryCase& c : {
           EntryCase{"to_file", ELOOP},
           EntryCase{"to_beside", ELOOP},
           EntryCase{"loop_a", ELOOP},
           EntryCase{"fifo", platform::fifo_without_reader},
           EntryCase{"sub", EISDIR},
       }) {
    SCOPED_TRACE(c.name);
    platform::ReplacementFile replacement;
    platform::SystemError error;
    // Opened afresh for each case and closed only after create_entry has used it. The test owns
    // this descriptor; the replacement is only lent it.
    int root_fd = open(root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_NE(root_fd, -1);
    EXPECT_FALSE(replacement.create_entry(root_fd, c.name, &error));
    EXPECT_EQ(error.code, c.code) << platform::describe(error);
    close(root_fd);
  }
  EXPECT_EQ(test_support::read_file(root() / "sub/target"), "target");
  EXPECT_EQ(test_support::read_file(top_.path() / "beside/x"), "beside");
  for (const auto& entry : fs::directory_iterator(root()))
    EXPECT_EQ(entry.path().filename().string().find(".plendrow-"), std::string::npos) << entry.path();
}

TEST_F(ConfinedDirectoryTest, ReplacementOfAnEntryKeepsItsPermissions) {
  // Mode 0640 differs from the 0644 that a new file gets under the common umask of 022, so the
  // last check can tell permissions that were kept from default ones.
  fs::permissions(root() / "file", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  int root_fd = open(root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_NE(root_fd, -1);
  platform::ReplacementFile replacement;
  platform::SystemError error;
  ASSERT_TRUE(replacement.create_entry(root_fd, "file", &error)) << platform::describe(error);
  // Closed before the write and the commit, so the replacement has to finish without the caller's
  // descriptor.
  close(root_fd);
  ASSERT_TRUE(replacement.write("new", 3, &error));
  EXPECT_EQ(test_support::read_file(root() / "file"), "earlier");  // until committed
  ASSERT_TRUE(replacement.commit(&error)) << platform::describe(error);
  EXPECT_EQ(test_support::read_file(root() / "file"), "new");
  EXPECT_EQ(fs::status(root() / "file").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The portable walk, which every POSIX system has, follows no link at all.
struct StepCase {
  const char* path;
  int error;  // 0: opens
};

// EXDEV stands for a path that would leave root/, by .. or by being absolute, and ELOOP for a
// link. inside is tried both as the last name and as a directory on the way, and both are refused
// although the link stays beneath.
TEST_F(ConfinedDirectoryTest, StepwiseWalkFollowsNoLinkAndStaysBeneath) {
  int root_fd = open(root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_NE(root_fd, -1);
  for (const StepCase& c : {
           StepCase{"sub", 0},
           StepCase{".", 0},
           StepCase{"sub/../sub/", 0},
           StepCase{"file", 0},
           StepCase{"..", EXDEV},
           StepCase{"sub/../..", EXDEV},
           StepCase{"/tmp", EXDEV},
           StepCase{"inside", ELOOP},
           StepCase{"inside/target", ELOOP},
           StepCase{"outside", ELOOP},
           StepCase{"missing/x", ENOENT},
       }) {
    SCOPED_TRACE(c.path);
    // This call tells its failure through errno, not through a SystemError, so errno has to be
    // read before another system call can change it.
    int fd = platform::open_beneath_stepwise(root_fd, c.path, O_RDONLY);
    if (c.error == 0) {
      EXPECT_NE(fd, -1) << std::strerror(errno);
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(errno, c.error) << std::strerror(errno);
    }
    // Also reached when a path that should be refused was opened, so a failing case leaks no
    // descriptor into the next.
    if (fd != -1) close(fd);
  }
  close(root_fd);
}

}  // namespace
