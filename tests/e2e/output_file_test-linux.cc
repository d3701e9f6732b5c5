// The output file as the file system means it: a file is replaced only when
// the user running plendrow may write it, a file that may be written but not
// replaced is written in place, names and paths as long as the system allows
// work, and a descriptor given as /dev/stdout or /dev/fd/N is written to.
// Each case runs the real programs, as an unprivileged user where it needs
// one, and shows the report, the status, the target's bytes, owner and mode
// afterwards, and what its directory holds.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "stylesheet_text.h"
#include "temp_dir.h"
#include "test_process.h"
#include "unprivileged_user.h"

namespace fs = std::filesystem;
using test_support::write_file;

namespace {

const std::string result_text = "[text]\r\n";

// A descriptor of the test's own, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ != -1) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::vector<std::string> components_of(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// Opens the directory `path` beneath `base` one component at a time, making
// what is missing when `make` is set: the whole may be longer than any path
// the system takes at once.
int open_directory_beneath(const fs::path& base, const std::string& path, bool make) {
  int fd = open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& part : components_of(path)) {
    if (make) mkdirat(fd, part.c_str(), 0755);
    int next = openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
    if (fd == -1) break;
  }
  return fd;
}

std::string directory_part(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string name_part(const std::string& path) { return path.substr(path.rfind('/') + 1); }

void write_beneath(const fs::path& base, const std::string& path, const std::string& content, mode_t mode) {
  Fd directory(open_directory_beneath(base, directory_part(path), true));
  Fd file(openat(directory.get(), name_part(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  ASSERT_NE(file.get(), -1) << path;
  ASSERT_EQ(write(file.get(), content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ASSERT_EQ(fchmod(file.get(), mode), 0);
}

void link_beneath(const fs::path& base, const std::string& path, const std::string& target) {
  Fd directory(open_directory_beneath(base, directory_part(path), true));
  ASSERT_EQ(symlinkat(target.c_str(), directory.get(), name_part(path).c_str()), 0) << path;
}

// Components of 200 bytes that make a relative path of `length` bytes.
std::string path_of_length(std::size_t length, char letter) {
  std::string path;
  while (path.size() < length) {
    if (!path.empty()) path += '/';
    path += std::string(std::min<std::size_t>(200, length - path.size()), letter);
  }
  if (path.back() == '/') path.back() = letter;
  return path;
}

// Relative paths that only a walk from a directory descriptor can reach
// once joined to the temporary directory. The deep directory's absolute
// path is about 3,000 bytes: "/tmp/plendrow-test-N/run/" takes up to 44.
const std::string deep_directory = path_of_length(3034 - 44, 'd');
const std::string long_output = path_of_length(1412 - 8, 'o') + "/out.txt";
const std::string link_steps[] = {path_of_length(1100, 'a'), path_of_length(1100, 'b'), path_of_length(1100, 'c'),
                                  path_of_length(1100, 'e')};
const std::string chained_target =
    link_steps[0] + "/" + link_steps[1] + "/" + link_steps[2] + "/" + link_steps[3] + "/target.txt";
const std::string longest_name(255, 'n');

struct FileFacts {
  std::string bytes;
  uid_t owner;
  mode_t mode;
};

std::optional<FileFacts> facts_of(const fs::path& base, const std::string& path) {
  Fd directory(open_directory_beneath(base, directory_part(path), false));
  Fd file(openat(directory.get(), name_part(path).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status;
  if (file.get() == -1 || fstat(file.get(), &status) != 0) return std::nullopt;
  FileFacts facts{"", status.st_uid, static_cast<mode_t>(status.st_mode & 07777)};
  char buffer[4096];
  for (ssize_t n; (n = read(file.get(), buffer, sizeof buffer)) > 0;) facts.bytes.append(buffer, n);
  return facts;
}

std::set<std::string> listing_of(const fs::path& base, const std::string& path) {
  Fd directory(open_directory_beneath(base, path, false));
  std::set<std::string> names;
  DIR* listing = fdopendir(openat(directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing == nullptr) return names;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(listing);
  return names;
}

// Who runs plendrow, and who owns the target afterwards.
enum class User {
  tester,        // the test's own user
  unprivileged,  // one whom permission bits stop
};

uid_t uid_of(User user) { return user == User::tester ? geteuid() : test_support::unprivileged_uid(); }

void give_to(const fs::path& path, User user) {
  ASSERT_EQ(lchown(path.c_str(), uid_of(user), static_cast<gid_t>(-1)), 0) << path;
}

struct OutputCase {
  const char* name;
  User runner;
  bool needs_root;        // the case needs a second user, or root's own rights
  std::string directory;  // where plendrow runs, beneath the test's "run"
  std::function<void(const fs::path&)> set_up;  // given that directory
  std::string output;     // the output path given to plendrow
  bool through_pipe;      // standard output and descriptor 5 are a pipe
  std::string out;        // standard output, exactly
  // The file the output reaches and its facts afterwards, when there is one.
  std::string target;
  std::string bytes;
  User owner;
  mode_t mode;
  std::string listed;                 // the directory whose entries are checked
  std::set<std::string> entries;      // besides a.xml and s.xsl where it is the run directory
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class OutputFileTest : public testing::TestWithParam<OutputCase> {
 protected:
  // What no path can name whole goes first, by a removal that walks.
  void TearDown() override { test_support::run_process({"rm", "-rf", "run"}, work_.path().string()); }

  test_support::TempDir work_;
};

TEST_P(OutputFileTest, EndsAsTheFileSystemMeansIt) {
  const OutputCase& c = GetParam();
  if (c.needs_root && geteuid() != 0) GTEST_SKIP() << "needs root: run the tests as root";
  // Open to the unprivileged user all the way down.
  fs::permissions(work_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::path run = work_.path() / "run";
  if (!c.directory.empty()) run /= c.directory;
  fs::create_directories(run);
  fs::permissions(work_.path() / "run", fs::perms::all);
  fs::permissions(run, fs::perms::all);
  write_file(run / "a.xml", "<a>text</a>");
  write_file(run / "s.xsl", test_support::stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">["
                                                     "<xsl:value-of select=\".\"/>]</xsl:template>"));
  c.set_up(run);

  std::vector<std::string> argv = c.runner == User::unprivileged
                                      ? test_support::unprivileged_plendrow(PLENDROW_PATH, work_.path() / "bin")
                                      : std::vector<std::string>{PLENDROW_PATH};
  argv.insert(argv.end(), {"a.xml", "s.xsl", c.output});
  if (c.through_pipe) argv.insert(argv.begin(), {"bash", "-c", "set -o pipefail; \"$@\" 5>&1 | cat", "bash"});
  auto result = test_support::run_process(argv, run.string());

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, "");
  if (!c.target.empty()) {
    auto facts = facts_of(run, c.target);
    ASSERT_TRUE(facts.has_value()) << c.target.substr(0, 60);
    EXPECT_EQ(facts->bytes, c.bytes);
    EXPECT_EQ(facts->owner, uid_of(c.owner));
    EXPECT_EQ(facts->mode, c.mode) << std::oct << facts->mode;
  }
  std::set<std::string> entries = c.entries;
  if (c.listed.empty()) entries.insert({"a.xml", "s.xsl"});
  EXPECT_EQ(listing_of(run, c.listed), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFileTest,
    testing::Values(
        // Replaced only when the user may write it.
        OutputCase{"ReadOnlyFileIsLeftAsItWas", User::unprivileged, false, "",
                   [](const fs::path& d) {
                     write_beneath(d, "ro.txt", "KEEP\n", 0444);
                     give_to(d / "ro.txt", User::unprivileged);
                   },
                   "ro.txt", false, "ro.txt(0):can't create the output file: access denied\n",
                   "ro.txt", "KEEP\n", User::unprivileged, 0444, "", {"ro.txt"}},
        OutputCase{"AnotherUsersFileIsLeftAsItWas", User::unprivileged, true, "",
                   [](const fs::path& d) { write_beneath(d, "other.txt", "OTHER\n", 0644); },
                   "other.txt", false, "other.txt(0):can't create the output file: access denied\n",
                   "other.txt", "OTHER\n", User::tester, 0644, "", {"other.txt"}},
        OutputCase{"ReadOnlyFileOfAnotherUserIsReplacedByRootKeepingOwnerAndMode", User::tester, true, "",
                   [](const fs::path& d) {
                     write_beneath(d, "ro.txt", "KEEP\n", 0444);
                     give_to(d / "ro.txt", User::unprivileged);
                   },
                   "ro.txt", false, "", "ro.txt", result_text, User::unprivileged, 0444, "", {"ro.txt"}},
        // Written in place when it may be written but nothing may take its place.
        OutputCase{"WritableFileInAnotherUsersStickyDirectory", User::unprivileged, true, "",
                   [](const fs::path& d) {
                     write_beneath(d, "sticky/f.txt", "OLD\n", 0666);
                     fs::permissions(d / "sticky", fs::perms::all | fs::perms::sticky_bit);
                   },
                   "sticky/f.txt", false, "", "sticky/f.txt", result_text, User::tester, 0666, "sticky",
                   {"f.txt"}},
        OutputCase{"WritableFileInADirectoryThatTakesNoNewFile", User::unprivileged, false, "",
                   [](const fs::path& d) {
                     write_beneath(d, "locked/f.txt", "OLD\n", 0666);
                     fs::permissions(d / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                                       fs::perms::group_read | fs::perms::group_exec |
                                                       fs::perms::others_read | fs::perms::others_exec);
                   },
                   "locked/f.txt", false, "", "locked/f.txt", result_text, User::tester, 0666, "locked",
                   {"f.txt"}},
        // Names and paths as long as the system allows.
        OutputCase{"NameAsLongAsANameCanBe", User::tester, false, "",
                   [](const fs::path& d) { write_beneath(d, longest_name, "earlier", 0640); }, longest_name,
                   false, "", longest_name, result_text, User::tester, 0640, "", {longest_name}},
        OutputCase{"LongRelativePathInADirectoryOfThreeThousandBytes", User::tester, false, deep_directory,
                   [](const fs::path& d) { write_beneath(d, long_output, "earlier", 0640); }, long_output, false,
                   "", long_output, result_text, User::tester, 0640, directory_part(long_output), {"out.txt"}},
        OutputCase{"LinksWhoseJoinedPathIsLongerThanAnyPath", User::tester, false, "",
                   [](const fs::path& d) {
                     write_beneath(d, chained_target, "earlier", 0640);
                     link_beneath(d, "out.txt", link_steps[0] + "/l1");
                     link_beneath(d, link_steps[0] + "/l1", link_steps[1] + "/l2");
                     link_beneath(d, link_steps[0] + "/" + link_steps[1] + "/l2", link_steps[2] + "/l3");
                     link_beneath(d, link_steps[0] + "/" + link_steps[1] + "/" + link_steps[2] + "/l3",
                                  link_steps[3] + "/target.txt");
                   },
                   "out.txt", false, "", chained_target, result_text, User::tester, 0640,
                   directory_part(chained_target), {"target.txt"}},
        // A descriptor named as the output is written to, a pipe included.
        OutputCase{"StandardOutputThatIsAPipe", User::tester, false, "", [](const fs::path&) {}, "/dev/stdout",
                   true, result_text, "", "", User::tester, 0, "", {}},
        OutputCase{"DescriptorThatIsAPipe", User::tester, false, "", [](const fs::path&) {}, "/dev/fd/5", true,
                   result_text, "", "", User::tester, 0, "", {}},
        OutputCase{"OwnDescriptorLinkThatIsAPipe", User::tester, false, "", [](const fs::path&) {},
                   "/proc/self/fd/5", true, result_text, "", "", User::tester, 0, "", {}}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// The worker holds its end of the report channel as a descriptor, which a
// /dev/fd path can name: the result must never come out as report lines.
TEST(OutputDescriptorTest, NoDescriptorPathWritesTheResultIntoTheReport) {
  test_support::TempDir work;
  write_file(work.path() / "a.xml", "<a>text</a>");
  write_file(work.path() / "s.xsl", test_support::stylesheet("<xsl:output method=\"text\"/><xsl:template "
                                                             "match=\"/\">[<xsl:value-of select=\".\"/>]"
                                                             "</xsl:template>"));
  int refused = 0;
  for (int n = 3; n <= 12; ++n) {
    std::string output = "/dev/fd/" + std::to_string(n);
    auto result = test_support::run_process({PLENDROW_PATH, "a.xml", "s.xsl", output}, work.path().string());
    EXPECT_EQ(result.out.find("[text]"), std::string::npos) << output;
    if (result.out == output + "(0):can't create the output file: it is this run's report channel\n") ++refused;
  }
  EXPECT_EQ(refused, 1) << "one of the descriptors is the worker's end of its report channel";
}

}  // namespace
