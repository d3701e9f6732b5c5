// Runs as projects' build files make them: a search path for the entity
// files and DTDs a build generates, DocBook man pages named as the output
// (systemd's meson form), outputs in directories that do not exist yet, and
// options plendrow does not know. Each is compared, every file it writes,
// with xsltproc run the same way in a directory of its own.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "file_tree.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_process;
using test_support::write_file;

namespace {

using Arguments = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

void write_all(const fs::path& root, const Files& files) {
  for (const auto& [name, content] : files) {
    fs::create_directories((root / name).parent_path());
    write_file(root / name, content);
  }
}

// plendrow and xsltproc, each in a fresh copy of the same files.
class BuildRunTest : public testing::Test {
 protected:
  void prepare(const Files& files) {
    write_all(mine_.path(), files);
    write_all(theirs_.path(), files);
  }

  test_support::ProcessResult plendrow(const Arguments& arguments) {
    Arguments argv{PLENDROW_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_process(argv, mine_.path().string());
  }

  test_support::ProcessResult xsltproc(const Arguments& arguments) {
    Arguments argv{"xsltproc", "--nonet", "--xinclude"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_process(argv, theirs_.path().string());
  }

  test_support::TempDir mine_, theirs_;
};

// What every search-path run reads: the document's DTD (doc.dtd) and its
// entity file (sub/defs.ent, by a name relative to the document), which
// only the search path's directories hold, and an XInclude, a document()
// resource and an imported stylesheet, which only one of them holds. build/
// and src/ both have an entity file; each directory has a DTD of its own.
const Files search_path_files = {
    {"doc.xml",
     "<?xml version=\"1.0\"?>\n"
     "<!DOCTYPE doc SYSTEM \"doc.dtd\" [\n<!ENTITY % defs SYSTEM \"sub/defs.ent\">\n%defs;\n]>\n"
     "<doc xmlns:xi=\"http://www.w3.org/2001/XInclude\">&version; &dtd;<xi:include href=\"part.xml\"/></doc>\n"},
    {"s.xsl",
     "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
     "<xsl:import href=\"lib/common.xsl\"/>\n"
     "<xsl:template match=\"/\"><page kind=\"{doc/@kind}\"><xsl:value-of select=\"doc\"/>|"
     "<xsl:value-of select=\"document('data/res.xml')\"/>|<xsl:call-template name=\"common\"/></page>"
     "</xsl:template>\n</xsl:stylesheet>\n"},
    {"build/defs.ent", "<!ENTITY version \"build-version\">\n"},
    {"src/defs.ent", "<!ENTITY version \"src-version\">\n"},
    {"build/doc.dtd", "<!ENTITY dtd \"build-dtd\">\n<!ATTLIST doc kind CDATA \"build\">\n"},
    {"src/doc.dtd", "<!ENTITY dtd \"src-dtd\">\n<!ATTLIST doc kind CDATA \"src\">\n"},
    {"src/part.xml", "<part>included</part>"},
    {"build/res.xml", "<res>resource</res>"},
    {"src/common.xsl",
     "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
     "<xsl:template name=\"common\">imported</xsl:template>\n</xsl:stylesheet>\n"},
};

struct SearchPathCase {
  const char* name;
  Arguments mine;    // after the three paths
  Arguments theirs;  // xsltproc's options
  const char* page;  // what the output's text must be
};

void PrintTo(const SearchPathCase& c, std::ostream* os) { *os << c.name; }

class SearchPathTest : public BuildRunTest, public testing::WithParamInterface<SearchPathCase> {};

TEST_P(SearchPathTest, FindsWhatXsltprocFinds) {
  const SearchPathCase& c = GetParam();
  prepare(search_path_files);
  Arguments theirs = c.theirs;
  theirs.insert(theirs.end(), {"-o", "out.xml", "s.xsl", "doc.xml"});
  auto expected = xsltproc(theirs);
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  Arguments mine{"doc.xml", "s.xsl", "out.xml"};
  mine.insert(mine.end(), c.mine.begin(), c.mine.end());
  auto result = plendrow(mine);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out + result.err, "");
  Files wanted = test_support::file_tree(theirs_.path());
  wanted["out.xml"] += "\r\n";
  EXPECT_EQ(test_support::file_tree(mine_.path()), wanted);
  EXPECT_NE(wanted["out.xml"].find(c.page), std::string::npos) << wanted["out.xml"];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchPathTest,
    testing::Values(
        SearchPathCase{"ValueAfterTheOption", {"--path", "build:src"}, {"--path", "build:src"},
                       "<page kind=\"build\">build-version build-dtdincluded|resource|imported</page>"},
        SearchPathCase{"ValueInTheOption", {"--path=build:src"}, {"--path", "build:src"}, "build-version build-dtd"},
        SearchPathCase{"FirstDirectoryWins", {"--path", "src build"}, {"--path", "src build"},
                       "<page kind=\"src\">src-version src-dtd"},
        SearchPathCase{"OptionsAddUp", {"--path", "src", "--path=build"}, {"--path", "src", "--path", "build"},
                       "src-version src-dtd"},
        SearchPathCase{"AmongParameters", {"a=1", "--path", " :src::build", "b=2"},
                       {"--stringparam", "a", "1", "--path", " :src::build", "--stringparam", "b", "2"},
                       "src-version src-dtd"}),
    [](const testing::TestParamInfo<SearchPathCase>& info) { return std::string(info.param.name); });

// A name of the network is looked for by its last segment as well, and so
// are the source and the stylesheet arguments when no file has their name.
TEST_F(BuildRunTest, NetworkNamesAndTheArgumentsThemselvesAreFoundInTheSearchPath) {
  prepare({{"lib/doc.xml", "<!DOCTYPE doc SYSTEM \"http://example.invalid/dtd/doc.dtd\">\n<doc>&dtd;</doc>\n"},
           {"lib/s.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
            "<xsl:import href=\"http://example.invalid/xsl/common.xsl\"/>\n<xsl:output method=\"text\"/>\n"
            "<xsl:template match=\"/\"><xsl:value-of select=\"doc\"/>|"
            "<xsl:value-of select=\"document('http://example.invalid/data/res.xml')\"/>|"
            "<xsl:call-template name=\"common\"/></xsl:template>\n</xsl:stylesheet>\n"},
           {"lib/doc.dtd", "<!ENTITY dtd \"from-the-dtd\">\n"},
           {"lib/res.xml", "<res>resource</res>"},
           {"lib/common.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
            "<xsl:template name=\"common\">imported</xsl:template>\n</xsl:stylesheet>\n"}});
  auto expected = xsltproc({"--path", "lib", "-o", "out.txt", "s.xsl", "doc.xml"});
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  auto result = plendrow({"doc.xml", "s.xsl", "out.txt", "--path=lib"});
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read_file(theirs_.path() / "out.txt"), "from-the-dtd|resource|imported");
  EXPECT_EQ(read_file(mine_.path() / "out.txt"), "from-the-dtd|resource|imported\r\n");
}

TEST_F(BuildRunTest, WithoutTheSearchPathTheEntityFileIsMissing) {
  prepare(search_path_files);
  auto result = plendrow({"doc.xml", "s.xsl", "out.xml"});
  EXPECT_EQ(result.out,
            "doc.xml(6):Entity 'version' not defined (can't load sub/defs.ent: no such file or directory)\n");
  EXPECT_FALSE(fs::exists(mine_.path() / "out.xml"));
}

// systemd's meson build: each page is its own run, named as the output;
// the main result is empty and the stylesheet writes the page itself under
// that name. custom-entities.ent is generated in the build directory.
const char loginctl[] =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE refentry PUBLIC \"-//OASIS//DTD DocBook XML V4.5//EN\"\n"
    " \"http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd\" [\n"
    "<!ENTITY % entities SYSTEM \"custom-entities.ent\">\n%entities;\n]>\n"
    "<refentry id=\"loginctl\">\n"
    "<refentryinfo><title>loginctl</title><productname>&project;</productname><date>2026-12-01</date>"
    "</refentryinfo>\n"
    "<refmeta><refentrytitle>loginctl</refentrytitle><manvolnum>1</manvolnum></refmeta>\n"
    "<refnamediv><refname>loginctl</refname><refpurpose>Control the login manager</refpurpose></refnamediv>\n"
    "<refsynopsisdiv><cmdsynopsis><command>loginctl</command><arg choice=\"opt\" rep=\"repeat\">OPTIONS</arg>"
    "</cmdsynopsis></refsynopsisdiv>\n"
    "<refsect1><title>Description</title><para><command>loginctl</command> introspects the login manager "
    "of &project; &version;.</para></refsect1>\n"
    "</refentry>\n";

std::string custom_man(const std::string& docbook) {
  return "<?xml version=\"1.0\"?>\n"
         "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\">\n"
         "<xsl:import href=\"" + docbook + "\"/>\n"
         "<xsl:param name=\"man.output.in.separate.dir\" select=\"0\"/>\n"
         "<xsl:template match=\"refsect1/title\"><xsl:text>.SH \"</xsl:text><xsl:value-of "
         "select=\"translate(., 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')\"/>"
         "<xsl:text>\"&#10;</xsl:text></xsl:template>\n"
         "</xsl:stylesheet>\n";
}

const fs::path manpages_xsl = "/usr/share/xml/docbook/stylesheet/docbook-xsl/manpages/docbook.xsl";

struct ManPageCase {
  const char* name;
  std::string docbook;  // how the custom stylesheet imports manpages/docbook.xsl
  bool man_present;
};

void PrintTo(const ManPageCase& c, std::ostream* os) { *os << c.name; }

class ManPageTest : public BuildRunTest, public testing::WithParamInterface<ManPageCase> {};

TEST_P(ManPageTest, IsThePageXsltprocWrites) {
  const ManPageCase& c = GetParam();
  if (!fs::exists(manpages_xsl)) GTEST_SKIP() << "docbook-xsl is not installed";
  prepare({{"src/loginctl.xml", loginctl},
           {"src/custom-man.xsl", custom_man(c.docbook)},
           {"build/custom-entities.ent", "<!ENTITY project \"plendrow\">\n<!ENTITY version \"257\">\n"}});
  if (c.man_present) {
    fs::create_directory(mine_.path() / "man");
    fs::create_directory(theirs_.path() / "man");
  }
  Arguments parameters{"man.output.quietly", "1", "funcsynopsis.style", "ansi", "man.authors.section.enabled",
                       "0", "man.copyright.section.enabled", "0"};
  Arguments theirs{"--path", "build:src"};
  Arguments mine{"src/loginctl.xml", "src/custom-man.xsl", "man/loginctl.1", "--path", "build:src"};
  for (std::size_t i = 0; i < parameters.size(); i += 2) {
    theirs.insert(theirs.end(), {"--stringparam", parameters[i], parameters[i + 1]});
    mine.push_back(parameters[i] + "=" + parameters[i + 1]);
  }
  theirs.insert(theirs.end(), {"-o", "man/loginctl.1", "src/custom-man.xsl", "src/loginctl.xml"});
  auto expected = xsltproc(theirs);
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  auto result = plendrow(mine);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out + result.err, "");
  Files wanted = test_support::file_tree(theirs_.path());
  // The page as xsltproc writes it, with no line end added.
  ASSERT_EQ(wanted.count("man/loginctl.1"), 1u);
  EXPECT_NE(wanted["man/loginctl.1"].find("plendrow 257"), std::string::npos);
  EXPECT_NE(wanted["man/loginctl.1"].find(".SH \"DESCRIPTION\""), std::string::npos);
  EXPECT_EQ(test_support::file_tree(mine_.path()), wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManPageTest,
    testing::Values(
        ManPageCase{"ReleaseUriManPresent", "http://docbook.sourceforge.net/release/xsl/current/manpages/docbook.xsl",
                    true},
        ManPageCase{"ReleaseUriManMissing", "http://docbook.sourceforge.net/release/xsl/current/manpages/docbook.xsl",
                    false},
        ManPageCase{"InstalledPathManPresent", manpages_xsl.string(), true},
        ManPageCase{"InstalledPathManMissing", manpages_xsl.string(), false}),
    [](const testing::TestParamInfo<ManPageCase>& info) { return std::string(info.param.name); });

// A stylesheet that writes its output's own name and has a main result too
// has two outputs for one file: the run fails and nothing is replaced.
TEST_F(BuildRunTest, PageUnderTheOutputsNameBesideAMainResultIsRefused) {
  prepare({{"doc.xml", "<doc/>"},
           {"out/page.txt", "earlier"},
           {"s.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
            "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">\n"
            "<xsl:template match=\"/\">\n<exsl:document href=\"page.txt\" method=\"text\">page</exsl:document>\n"
            "<main/></xsl:template></xsl:stylesheet>\n"}});
  Files before = test_support::file_tree(mine_.path());
  auto result = plendrow({"doc.xml", "s.xsl", "out/page.txt"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out,
            "s.xsl(3):can't write out/page.txt: it is the output file, and the main result is not empty\n");
  EXPECT_EQ(test_support::file_tree(mine_.path()), before);
}

// The output's missing directories, made as xsltproc makes them for -o.

const Files page_files = {
    {"doc.xml", "<doc><title>T</title></doc>"},
    {"s.xsl",
     "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
     "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">\n"
     "<xsl:output method=\"html\"/>\n<xsl:template match=\"/\">\n"
     "<exsl:document href=\"side/note.txt\" method=\"text\">note</exsl:document>\n"
     "<html><body><xsl:value-of select=\"doc/title\"/></body></html></xsl:template></xsl:stylesheet>\n"},
    {"stop.xsl",
     "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
     "<xsl:template match=\"/\"><html/>\n<xsl:message terminate=\"yes\">stopped</xsl:message>"
     "</xsl:template></xsl:stylesheet>\n"},
};

TEST_F(BuildRunTest, OutputInMissingDirectoriesIsWrittenThere) {
  prepare(page_files);
  fs::create_directory(mine_.path() / "sub");
  fs::create_directory(theirs_.path() / "sub");
  auto expected = xsltproc({"-o", "sub/deeper/deepest/x.html", "s.xsl", "doc.xml"});
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  // 0777 less the umask, whatever xsltproc's own mode.
  mode_t earlier = umask(027);
  auto result = plendrow({"doc.xml", "s.xsl", "sub/deeper/deepest/x.html"});
  umask(earlier);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out + result.err, "");
  Files wanted = test_support::file_tree(theirs_.path());
  wanted["sub/deeper/deepest/x.html"] += "\r\n";
  EXPECT_EQ(test_support::file_tree(mine_.path()), wanted);
  for (const char* made : {"sub/deeper", "sub/deeper/deepest"})
    EXPECT_EQ(fs::status(mine_.path() / made).permissions(), fs::perms(0750)) << made;
}

struct FailedRunCase {
  const char* name;
  Arguments arguments;
  std::string report;
};

void PrintTo(const FailedRunCase& c, std::ostream* os) { *os << c.name; }

class FailedRunTest : public BuildRunTest, public testing::WithParamInterface<FailedRunCase> {};

TEST_P(FailedRunTest, LeavesNoDirectoryBehind) {
  const FailedRunCase& c = GetParam();
  prepare(page_files);
  fs::create_directory(mine_.path() / "sub");
  Files before = test_support::file_tree(mine_.path());
  auto result = plendrow(c.arguments);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, c.report);
  EXPECT_EQ(test_support::file_tree(mine_.path()), before);
  EXPECT_FALSE(fs::exists(mine_.path() / "sub/deeper"));
  EXPECT_TRUE(fs::is_directory(mine_.path() / "sub"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRunTest,
    testing::Values(FailedRunCase{"StylesheetStops", {"doc.xml", "stop.xsl", "sub/deeper/deepest/x.html"},
                                  "stop.xsl(3):stopped\n"},
                    FailedRunCase{"SourceMissing", {"missing.xml", "s.xsl", "sub/deeper/x.html"},
                                  "missing.xml(0):can't open the file: no such file or directory\n"}),
    [](const testing::TestParamInfo<FailedRunCase>& info) { return std::string(info.param.name); });

// An option plendrow does not know is refused before anything is touched:
// no worker runs, no directory is made and the earlier output stays.
struct UnknownOptionCase {
  const char* name;
  Arguments after_paths;
  std::string message;
};

void PrintTo(const UnknownOptionCase& c, std::ostream* os) { *os << c.name; }

class UnknownOptionTest : public BuildRunTest, public testing::WithParamInterface<UnknownOptionCase> {};

TEST_P(UnknownOptionTest, IsRefusedWithStatusOne) {
  const UnknownOptionCase& c = GetParam();
  prepare(page_files);
  write_file(mine_.path() / "out.html", "earlier");
  Files before = test_support::file_tree(mine_.path());
  Arguments arguments{"doc.xml", "s.xsl", "new/out.html"};
  arguments.insert(arguments.end(), c.after_paths.begin(), c.after_paths.end());
  auto result = plendrow(arguments);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, c.message + "\n");
  EXPECT_EQ(test_support::file_tree(mine_.path()), before);
  EXPECT_FALSE(fs::exists(mine_.path() / "new"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownOptionTest,
    testing::Values(
        UnknownOptionCase{"XsltprocsOption", {"--nonet"}, "can't use --nonet: plendrow has no option --nonet"},
        UnknownOptionCase{"MistypedPath", {"a=1", "--paht=build"},
                          "can't use --paht=build: plendrow has no option --paht"},
        UnknownOptionCase{"PathWithoutItsValue", {"--path"}, "can't use --path: a list of directories must follow it"}),
    [](const testing::TestParamInfo<UnknownOptionCase>& info) { return std::string(info.param.name); });

// A parameter that the stylesheet does not declare is still set: as in
// xsltproc, the stylesheet reads it as a global variable.
TEST_F(BuildRunTest, UndeclaredParameterIsReadAsAVariable) {
  prepare({{"doc.xml", "<doc/>"},
           {"s.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
            "<xsl:output method=\"text\"/>\n"
            "<xsl:template match=\"/\">[<xsl:value-of select=\"$pagesrc\"/>]</xsl:template>\n"
            "</xsl:stylesheet>\n"}});
  auto expected = xsltproc({"--stringparam", "pagesrc", "docs/index.html.in", "-o", "out.txt", "s.xsl", "doc.xml"});
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  auto result = plendrow({"doc.xml", "s.xsl", "out.txt", "pagesrc=docs/index.html.in"});
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read_file(theirs_.path() / "out.txt"), "[docs/index.html.in]");
  EXPECT_EQ(read_file(mine_.path() / "out.txt"), "[docs/index.html.in]\r\n");
}

}  // namespace
