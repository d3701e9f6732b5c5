// What a hostile user can throw at a run: each case gives its report line or
// message and its status, leaves the output as it must be, and leaves no
// file and no process behind.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "stylesheet_text.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

namespace {

using test_support::stylesheet;
const std::string copy_text = stylesheet(
    "<xsl:output method=\"text\"/><xsl:template match=\"/\">[<xsl:value-of select=\".\"/>]</xsl:template>");

// `levels` levels of ten-fold parameter entities: a0 is ten bytes, and each
// further level is ten references to the one below, expanded when it is
// declared, so level n holds 10^(n+1) bytes. A reference in a declaration is
// allowed only in one that a parameter entity brings in (a declaration
// written in the internal subset itself may hold none), so each level's
// declaration is the text of its own parameter entity dN, referenced on the
// line after it: level n's reference is on line 2n + 2.
std::string parameter_entity_bomb(int levels) {
  std::string text = "<!DOCTYPE a [\n<!ENTITY % a0 \"xxxxxxxxxx\">\n";
  for (int level = 1; level <= levels; ++level) {
    std::string n = std::to_string(level);
    text += "<!ENTITY % d" + n + " \"<!ENTITY &#37; a" + n + " '";
    for (int i = 0; i < 10; ++i) text += "&#37;a" + std::to_string(level - 1) + ";";
    text += "'>\">\n%d" + n + ";\n";
  }
  return text + "]>\n<a/>\n";
}

// A chain of `depth` stylesheets, each importing the next.
void import_chain(const fs::path& dir, int depth) {
  fs::create_directory(dir);
  for (int i = 0; i < depth; ++i) {
    std::string next = i + 1 < depth ? "<xsl:import href=\"s" + std::to_string(i + 1) + ".xsl\"/>"
                                     : "<xsl:template match=\"/\">end</xsl:template>";
    write_file(dir / ("s" + std::to_string(i) + ".xsl"), stylesheet(next));
  }
}

struct AttackCase {
  const char* name;
  std::function<void(const fs::path&)> set_up;  // given the work directory
  std::vector<std::string> paths;               // source, stylesheet, output
  int status;
  std::string out;  // what standard output starts with; "" when nothing at all
  std::string err;  // standard error, exactly
  std::string output;  // the output file's content; "-" when it must not exist, "*" for what stands there already
  std::set<std::string> files;  // what the directory holds afterwards, at its top
};

void PrintTo(const AttackCase& c, std::ostream* os) { *os << c.name; }

class AttackTest : public testing::TestWithParam<AttackCase> {
 protected:
  std::set<std::string> listing() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) names.insert(entry.path().filename().string());
    return names;
  }

  // Processes whose current directory is the work directory: a worker left
  // running would be one.
  int processes_here() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::error_code ignored;
      fs::path cwd = fs::read_symlink(entry.path() / "cwd", ignored);
      if (!ignored && cwd == fs::canonical(dir_.path())) ++count;
    }
    return count;
  }

  test_support::TempDir dir_;
};

TEST_P(AttackTest, EndsAsItMustAndLeavesNothingBehind) {
  const AttackCase& c = GetParam();
  write_file(dir_.path() / "a.xml", "<a>text</a>");
  write_file(dir_.path() / "s.xsl", copy_text);
  c.set_up(dir_.path());
  std::vector<std::string> argv{PLENDROW_PATH};
  argv.insert(argv.end(), c.paths.begin(), c.paths.end());
  auto result = test_support::run_process(argv, dir_.path().string());

  EXPECT_EQ(result.exit_code, c.status) << result.out << result.err;
  if (c.out.empty()) {
    EXPECT_EQ(result.out, "");
  } else {
    EXPECT_EQ(result.out.rfind(c.out, 0), 0u) << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
  }
  EXPECT_EQ(result.err, c.err);
  fs::path output = dir_.path() / c.paths[2];
  if (c.output == "-") {
    EXPECT_FALSE(fs::exists(fs::symlink_status(output)));
  } else if (c.output != "*") {
    EXPECT_EQ(read_file(output), c.output);
  }
  std::set<std::string> expected = c.files;
  expected.insert({"a.xml", "s.xsl"});
  EXPECT_EQ(listing(), expected);
  EXPECT_EQ(processes_here(), 0);
}

auto nothing = [](const fs::path&) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, AttackTest,
    testing::Values(
        // A front-end run has no report file: whatever has the report
        // file's name is an ordinary file to it, and is never printed.
        AttackCase{"EarlierReportFileIsNeverPrinted",
                   [](const fs::path& d) { write_file(d / "plendrow.tmp", "old.xml(1):stale\r\n"); },
                   {"a.xml", "s.xsl", "out.txt"}, 0, "", "", "[text]\r\n", {"out.txt", "plendrow.tmp"}},
        AttackCase{"LinkNamedLikeTheReportFileIsLeftAlone",
                   [](const fs::path& d) {
                     write_file(d / "victim.txt", "precious");
                     fs::create_symlink("victim.txt", d / "plendrow.tmp");
                   },
                   {"victim.txt", "s.xsl", "out.txt"}, 0, "victim.txt(1):", "", "-",
                   {"plendrow.tmp", "victim.txt"}},
        AttackCase{"FifoNamedLikeTheReportFileIsLeftAlone",
                   [](const fs::path& d) { mkfifo((d / "plendrow.tmp").c_str(), 0666); },
                   {"a.xml", "s.xsl", "out.txt"}, 0, "", "", "[text]\r\n", {"out.txt", "plendrow.tmp"}},
        AttackCase{"SourceNamedLikeTheReportFile",
                   [](const fs::path& d) { write_file(d / "plendrow.tmp", "<mine>own</mine>"); },
                   {"plendrow.tmp", "s.xsl", "out.txt"}, 0, "", "", "[own]\r\n", {"out.txt", "plendrow.tmp"}},
        AttackCase{"OutputNamedLikeTheReportFile",
                   [](const fs::path& d) { fs::create_directory(d / "sub"); },
                   {"a.xml", "s.xsl", "sub/../plendrow.tmp"}, 0, "", "", "[text]\r\n", {"plendrow.tmp", "sub"}},
        // One report line, whatever the path holds.
        AttackCase{"LineEndsInAPathStayOnTheReportLine", nothing, {"no\nsuch\r.xml", "s.xsl", "out.txt"}, 0,
                   "no\\nsuch\\r.xml(0):", "", "-", {}},
        // Documents that would hang the parser or the worker.
        // libxml2 2.9.14 weighs each entity's expansion against what it has
        // read of the document (xmlParserEntityCheck) and stops at the first
        // that is out of all proportion, with XML_ERR_ENTITY_LOOP, which it
        // words as a loop: here level 3, 10,000 bytes from the few hundred
        // read so far, on line 8, long before level 9's 10 GB. Two levels,
        // 1,000 bytes, are within that proportion and parse.
        AttackCase{"NestedParameterEntities",
                   [](const fs::path& d) { write_file(d / "pe.xml", parameter_entity_bomb(9)); },
                   {"pe.xml", "s.xsl", "out.txt"}, 0, "pe.xml(8):Detected an entity reference loop\n", "", "-",
                   {"pe.xml"}},
        AttackCase{"NestedParameterEntitiesBelowTheLimit",
                   [](const fs::path& d) { write_file(d / "pe.xml", parameter_entity_bomb(2)); },
                   {"pe.xml", "s.xsl", "out.txt"}, 0, "", "", "[]\r\n", {"out.txt", "pe.xml"}},
        AttackCase{"StandardInputAsSource", nothing, {"/dev/stdin", "s.xsl", "out.txt"}, 0,
                   "/dev/stdin(0):can't open the file: it is a device", "", "-", {}},
        AttackCase{"FifoIncludedByTheStylesheet",
                   [](const fs::path& d) {
                     mkfifo((d / "fifo.xsl").c_str(), 0666);
                     write_file(d / "inc.xsl", stylesheet("<xsl:include href=\"fifo.xsl\"/>"));
                   },
                   {"a.xml", "inc.xsl", "out.txt"}, 0, "inc.xsl(2):", "", "-", {"fifo.xsl", "inc.xsl"}},
        AttackCase{"DocumentThatIsStandardOutput",
                   [](const fs::path& d) {
                     write_file(d / "doc.xsl", stylesheet("<xsl:template match=\"/\">\n"
                                                          "<xsl:copy-of select=\"document('/dev/stdout')\"/>\n"
                                                          "</xsl:template>"));
                   },
                   {"a.xml", "doc.xsl", "out.txt"}, 0,
                   "doc.xsl(3):document() can't load /dev/stdout: ", "", "-",
                   {"doc.xsl"}},
        AttackCase{"ExternalEntityThatCannotBeRead",
                   [](const fs::path& d) {
                     write_file(d / "e.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM \"missing.ent\">]>\n<a>before[&e;]after</a>");
                   },
                   {"e.xml", "s.xsl", "out.txt"}, 0, "e.xml(", "", "-", {"e.xml"}},
        // Exhausted stack.
        AttackCase{"ImportsNestedTooDeep", [](const fs::path& d) { import_chain(d / "chain", 1200); },
                   {"a.xml", "chain/s0.xsl", "out.txt"}, 0,
                   "chain/s0.xsl(0):xsl:import and xsl:include nest more than 1000 deep", "", "-", {"chain"}},
        // A path is a file name.
        AttackCase{"ColonInARelativeName",
                   [](const fs::path& d) { write_file(d / "at10:30.xml", "<a>colon</a>"); },
                   {"at10:30.xml", "s.xsl", "out.txt"}, 0, "", "", "[colon]\r\n", {"at10:30.xml", "out.txt"}},
        AttackCase{"PercentHashAndQuestionMarkInADirectory",
                   [](const fs::path& d) {
                     fs::create_directory(d / "d%41#1?");
                     write_file(d / "d%41#1?/a%41.xml", "<a>escaped name</a>");
                     write_file(d / "d%41#1?/aA.xml", "<a>other file</a>");
                     write_file(d / "d%41#1?/part.xsl", copy_text);
                     write_file(d / "d%41#1?/main.xsl", stylesheet("<xsl:import href=\"part.xsl\"/>"));
                   },
                   {"d%41#1?/a%41.xml", "d%41#1?/main.xsl", "out.txt"}, 0, "", "", "[escaped name]\r\n",
                   {"d%41#1?", "out.txt"}},
        // Outputs that cannot be written, in the system's words.
        AttackCase{"OutputThatIsALinkLoop",
                   [](const fs::path& d) {
                     fs::create_symlink("loop.txt", d / "out.txt");
                     fs::create_symlink("out.txt", d / "loop.txt");
                   },
                   {"a.xml", "s.xsl", "out.txt"}, 0,
                   "out.txt(0):can't create the output file: too many levels of symbolic links", "", "*",
                   {"out.txt", "loop.txt"}},
        AttackCase{"OutputThatIsADirectory", [](const fs::path& d) { fs::create_directory(d / "out"); },
                   {"a.xml", "s.xsl", "out"}, 0, "out(0):can't create the output file: it is a directory", "",
                   "*", {"out"}},
        AttackCase{"OutputThatIsAFifoWithoutReader",
                   [](const fs::path& d) { mkfifo((d / "out.txt").c_str(), 0666); },
                   {"a.xml", "s.xsl", "out.txt"}, 0,
                   "out.txt(0):can't create the output file: it is a FIFO that nobody reads from", "", "*",
                   {"out.txt"}}),
    [](const testing::TestParamInfo<AttackCase>& info) { return std::string(info.param.name); });

TEST_F(AttackTest, ReportLineLongerThanAnyBufferIsPrintedWhole) {
  std::string directory = "d";
  for (int i = 0; i < 12; ++i) directory += "/" + std::string(200, static_cast<char>('a' + i));
  fs::create_directories(dir_.path() / directory);
  std::string source = directory + "/bad.xml";
  write_file(dir_.path() / source, "<a>");
  write_file(dir_.path() / "s.xsl", copy_text);
  auto result = test_support::run_process({PLENDROW_PATH, source, "s.xsl", "out.txt"}, dir_.path().string());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out.rfind(source + "(1):", 0), 0u) << result.out;
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
}

TEST_F(AttackTest, OutputThroughALinkReplacesWhatItPointsToAndKeepsItsPermissions) {
  write_file(dir_.path() / "a.xml", "<a>new</a>");
  write_file(dir_.path() / "s.xsl", copy_text);
  fs::create_directory(dir_.path() / "real");
  write_file(dir_.path() / "real/out.txt", "earlier");
  fs::permissions(dir_.path() / "real/out.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real/out.txt", dir_.path() / "out.txt");
  auto result = test_support::run_process({PLENDROW_PATH, "a.xml", "s.xsl", "out.txt"}, dir_.path().string());
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "out.txt"));
  EXPECT_EQ(read_file(dir_.path() / "real/out.txt"), "[new]\r\n");
  EXPECT_EQ(fs::status(dir_.path() / "real/out.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "real"), fs::directory_iterator()), 1);
}

}  // namespace
