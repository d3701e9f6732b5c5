// The files a stylesheet writes besides the output: beside and beneath the
// output file, each put in place whole, and nowhere else. The real plendrow
// and zemblat run on files in a fresh directory; xsltproc, run the same way,
// says what a written file holds.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "built_forms.h"
#include "file_tree.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_process;
using test_support::write_file;

namespace {

// A stylesheet with EXSLT's instructions whose root template, from line 3
// on, is `body`.
std::string exsl_stylesheet(const std::string& body) {
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
         "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">\n"
         "<xsl:template match=\"/\">\n" +
         body + "</xsl:template></xsl:stylesheet>\n";
}

// A stylesheet whose template writes one document per href, each on its own
// line from line 3 on, each document its own number.
std::string writer_of(const std::vector<std::string>& hrefs) {
  std::string body;
  for (std::size_t i = 0; i < hrefs.size(); ++i) {
    body += "<exsl:document href=\"" + hrefs[i] + "\" method=\"xml\" indent=\"yes\"><w><n>" + std::to_string(i) +
            "</n></w></exsl:document>\n";
  }
  return exsl_stylesheet(body + "<done/>");
}

class WrittenFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(path_of("site"));
    write("site/doc.xml", "<doc/>");
  }

  // plendrow site/doc.xml site/s.xsl site/out.html, in the test directory.
  test_support::ProcessResult run_site() {
    return run_process({PLENDROW_PATH, "site/doc.xml", "site/s.xsl", "site/out.html"}, dir());
  }

  void write(const std::string& name, const std::string& content) { write_file(path_of(name), content); }
  fs::path path_of(const std::string& name) const { return dir_.path() / name; }
  std::string dir() const { return dir_.path().string(); }

  test_support::TempDir dir_;
};

// Written files: the same names and bytes as xsltproc writes them given the
// same output file.

struct WrittenCase {
  const char* name;
  std::vector<std::string> hrefs;  // "{dir}" stands for the test directory
  std::function<void(const fs::path&)> prepare = [](const fs::path&) {};
  bool follows_a_link = false;
};

void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.name; }

std::string with_directory(std::string text, const fs::path& directory) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, directory.string());
  return text;
}

class WrittenFileTest : public WrittenFilesTest, public testing::WithParamInterface<WrittenCase> {};

TEST_P(WrittenFileTest, IsWrittenAsXsltprocWritesIt) {
  const WrittenCase& c = GetParam();
  if (c.follows_a_link && !test_support::linux_forms)
    GTEST_SKIP() << "the portable form follows no link on a written file's way";
  test_support::TempDir oracle;
  fs::create_directory(oracle.path() / "site");
  write_file(oracle.path() / "site/doc.xml", "<doc/>");
  c.prepare(dir_.path());
  c.prepare(oracle.path());
  std::vector<std::string> hrefs, oracle_hrefs;
  for (const auto& href : c.hrefs) {
    hrefs.push_back(with_directory(href, dir_.path()));
    oracle_hrefs.push_back(with_directory(href, oracle.path()));
  }
  write_file(oracle.path() / "site/s.xsl", writer_of(oracle_hrefs));
  auto expected = run_process({"xsltproc", "--nonet", "-o", "site/out.html", "site/s.xsl", "site/doc.xml"},
                              oracle.path().string());
  ASSERT_EQ(expected.exit_code, 0) << expected.err;

  write("site/s.xsl", writer_of(hrefs));
  auto result = run_site();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out + result.err, "");
  auto written = test_support::file_tree(dir_.path());
  auto wanted = test_support::file_tree(oracle.path());
  // The stylesheets name their own directories; the main output ends in CR LF.
  written.erase("site/s.xsl");
  wanted.erase("site/s.xsl");
  wanted["site/out.html"] += "\r\n";
  EXPECT_EQ(written, wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenFileTest,
    testing::Values(WrittenCase{"RelativeHref", {"a.xml"}},
                    WrittenCase{"SubdirectoriesMadeOnTheWay", {"sub/deeper/a.xml"}},
                    WrittenCase{"TwoFiles", {"a.xml", "sub/b.xml"}},
                    WrittenCase{"AbsoluteHrefBeneath", {"{dir}/site/sub/abs.xml"}},
                    WrittenCase{"EarlierFileReplaced", {"a.xml"},
                                [](const fs::path& d) { write_file(d / "site/a.xml", "earlier"); }},
                    // The query and the fragment are part of the name, and
                    // escapes are unescaped: hrefs that differ after ? or #
                    // write files of their own.
                    WrittenCase{"QueryAndFragmentInTheName", {"q?x=1#frag", "q?x=2#frag", "q#f2", "t?", "u#"}},
                    WrittenCase{"TheOutputsNameWithAQuery", {"out.html?v=1"}},
                    WrittenCase{"EscapesUnescaped", {"p%20c%3Fd.txt", "s#x%23y", "sub/e%2Fscaped.xml"}},
                    // Unescaped, the name would end in a slash: the href is
                    // the name as it stands.
                    WrittenCase{"EscapedSlashAtTheEndKeptAsGiven", {"r?y=%41%2F"}},
                    WrittenCase{"LinkThatStaysBeneathIsFollowed", {"alias/a.xml", "last.xml"},
                                [](const fs::path& d) {
                                  fs::create_directory(d / "site/sub");
                                  fs::create_directory_symlink("sub", d / "site/alias");
                                  write_file(d / "site/sub/target.xml", "earlier");
                                  fs::create_symlink("sub/target.xml", d / "site/last.xml");
                                },
                                true}),
    [](const testing::TestParamInfo<WrittenCase>& info) { return std::string(info.param.name); });

TEST_F(WrittenFilesTest, EveryWritingInstructionGoesTheSameWay) {
  write("site/s.xsl",
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:exsl=\"http://exslt.org/common\" xmlns:saxon=\"http://icl.com/saxon\" "
        "extension-element-prefixes=\"exsl saxon\">\n<xsl:template match=\"/\">\n"
        "<xsl:document href=\"a.txt\" method=\"text\">a</xsl:document>\n"
        "<saxon:output href=\"b.txt\" method=\"text\">b</saxon:output>\n"
        "<exsl:document href=\"c.txt\" method=\"text\">c</exsl:document>\n"
        "<saxon:output href=\"../d.txt\" method=\"text\">d</saxon:output>\n"
        "</xsl:template></xsl:stylesheet>\n");
  auto result = run_site();
  EXPECT_EQ(result.out, "site/s.xsl(6):can't write " + path_of("d.txt").string() +
                            ": a stylesheet may write files only beside and beneath its output file\n");
  EXPECT_EQ(read_file(path_of("site/a.txt")), "a");
  EXPECT_EQ(read_file(path_of("site/b.txt")), "b");
  EXPECT_EQ(read_file(path_of("site/c.txt")), "c");
  EXPECT_FALSE(fs::exists(path_of("d.txt")));
}

// Refused writes: one report line naming the file and the instruction's
// line, the file as it was, and no output.

struct RefusedCase {
  const char* name;
  std::string href;    // "{dir}" stands for the test directory
  std::string shown;   // how the report line names the file
  std::string reason;
  std::string target;  // what must stay as it was, relative to the test directory
  std::function<void(const fs::path&)> prepare = [](const fs::path&) {};
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const char outside[] = "a stylesheet may write files only beside and beneath its output file";

class RefusedWriteTest : public WrittenFilesTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWriteTest, IsReportedAndLeavesItsTargetAlone) {
  const RefusedCase& c = GetParam();
  fs::create_directory(path_of("elsewhere"));
  write("elsewhere/x.xml", "earlier");
  // The refused write comes second: the first is in place, whole.
  write("site/s.xsl", writer_of({"first.xml", with_directory(c.href, dir_.path())}));
  c.prepare(dir_.path());
  auto before = test_support::file_tree(dir_.path());
  auto result = run_site();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "site/s.xsl(4):can't write " + with_directory(c.shown, dir_.path()) + ": " + c.reason + "\n");
  auto after = test_support::file_tree(dir_.path());
  EXPECT_EQ(after.count(c.target) ? after[c.target] : "(none)", before.count(c.target) ? before[c.target] : "(none)");
  // Nothing else changed but the first file: no output, no scratch file.
  EXPECT_EQ(after.erase("site/first.xml"), 1u);
  EXPECT_EQ(after, before);
}

// A link that leads out: where no link is followed, the link itself is
// the reason.
const std::string outside_by_a_link = test_support::linux_forms ? outside : test_support::portable_link_refusal;

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWriteTest,
    testing::Values(
        RefusedCase{"AbsoluteOutside", "{dir}/elsewhere/x.xml", "{dir}/elsewhere/x.xml", outside, "elsewhere/x.xml"},
        RefusedCase{"DotDot", "../elsewhere/x.xml", "{dir}/elsewhere/x.xml", outside, "elsewhere/x.xml"},
        RefusedCase{"DotDotAfterADirectory", "sub/../../elsewhere/x.xml", "{dir}/elsewhere/x.xml", outside,
                    "elsewhere/x.xml"},
        RefusedCase{"LinkOnTheWayLeadingOut", "out/x.xml", "site/out/x.xml", outside_by_a_link, "elsewhere/x.xml",
                    [](const fs::path& d) { fs::create_directory_symlink("../elsewhere", d / "site/out"); }},
        RefusedCase{"AbsoluteLinkOnTheWay", "out/x.xml", "site/out/x.xml", outside_by_a_link, "elsewhere/x.xml",
                    [](const fs::path& d) { fs::create_directory_symlink(d / "elsewhere", d / "site/out"); }},
        RefusedCase{"LinkAtTheEndLeadingOut", "x.xml", "site/x.xml", outside_by_a_link, "elsewhere/x.xml",
                    [](const fs::path& d) { fs::create_symlink("../elsewhere/x.xml", d / "site/x.xml"); }},
        RefusedCase{"TheSource", "doc.xml", "site/doc.xml", "this run has read it", "site/doc.xml"},
        RefusedCase{"TheStylesheet", "s.xsl", "site/s.xsl", "this run has read it", "site/s.xsl"},
        RefusedCase{"AFileTheRunRead", "read.xml", "site/read.xml", "this run has read it", "site/read.xml",
                    [](const fs::path& d) {
                      write_file(d / "site/read.xml", "<read/>");
                      write_file(d / "site/doc.xml", "<!DOCTYPE doc [<!ENTITY e SYSTEM \"read.xml\">]><doc>&e;</doc>");
                    }},
        RefusedCase{"TheOutputBesideAMainResult", "out.html", "site/out.html",
                    "it is the output file, and the main result is not empty", "site/out.html",
                    [](const fs::path& d) { write_file(d / "site/out.html", "earlier"); }},
        RefusedCase{"AFifo", "fifo", "site/fifo", "it is not a regular file", "site/fifo",
                    [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "site/fifo").c_str(), 0666), 0); }},
        RefusedCase{"ADirectory", "sub", "site/sub", "it is a directory", "site/sub/inside.xml",
                    [](const fs::path& d) {
                      fs::create_directory(d / "site/sub");
                      write_file(d / "site/sub/inside.xml", "earlier");
                    }},
        RefusedCase{"ANetworkUrl", "http://127.0.0.1:9/x.xml", "http://127.0.0.1:9/x.xml",
                    "a stylesheet may write only local files", "site/x.xml"},
        RefusedCase{"AnotherHostsFile", "file://elsewhere.example/x.xml", "/x.xml", outside, "site/x.xml"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(WrittenFilesTest, TheReportFileIsRefused) {
  // The output beside the report file, in the current directory.
  write("doc.xml", "<doc/>");
  write("s.xsl", writer_of({"plendrow.tmp"}));
  auto result = run_process({PLENDROW_PATH, "doc.xml", "s.xsl", "out.html"}, dir());
  EXPECT_EQ(result.out, "s.xsl(3):can't write plendrow.tmp: it is the report file\n");
  EXPECT_FALSE(fs::exists(path_of("plendrow.tmp")));
}

// libxslt checks a document's name before it makes the content, which may
// read the very file; the writer still refuses it.
TEST_F(WrittenFilesTest, AFileReadWhileItsDocumentIsMadeIsRefused) {
  write("site/x.xml", "<x>earlier</x>");
  write("site/s.xsl",
        exsl_stylesheet("<exsl:document href=\"x.xml\"><w><xsl:copy-of select=\"document('x.xml')\"/></w>"
                        "</exsl:document>\n<done/>"));
  auto result = run_site();
  EXPECT_EQ(result.out, "site/s.xsl(3):can't write site/x.xml: this run has read it\n");
  EXPECT_EQ(read_file(path_of("site/x.xml")), "<x>earlier</x>");
  EXPECT_FALSE(fs::exists(path_of("site/out.html")));
}

TEST_F(WrittenFilesTest, FileWrittenBeforeAFailureStaysWhole) {
  write("site/s.xsl",
        exsl_stylesheet("<exsl:document href=\"done.txt\" method=\"text\">done</exsl:document>\n"
                        "<exsl:document href=\"never.txt\" method=\"text\">x<xsl:message terminate=\"yes\">stop"
                        "</xsl:message></exsl:document>\n"));
  auto result = run_site();
  EXPECT_EQ(result.out, "site/s.xsl(4):stop\n");
  EXPECT_EQ(read_file(path_of("site/done.txt")), "done");
  auto site = test_support::file_tree(path_of("site"));
  EXPECT_EQ(site.erase("done.txt") + site.erase("doc.xml") + site.erase("s.xsl"), 3u);
  EXPECT_TRUE(site.empty()) << site.begin()->first;
}

// The output's directory is made, as xsltproc makes it, and the files the
// stylesheet writes go beneath it.
TEST_F(WrittenFilesTest, OutputInAMissingDirectoryHasTheWrittenFilesBeside) {
  write("s.xsl", writer_of({"a.xml"}));
  write("doc.xml", "<doc/>");
  auto result = run_process({PLENDROW_PATH, "doc.xml", "s.xsl", "nowhere/out.html"}, dir());
  EXPECT_EQ(result.out + result.err, "");
  test_support::TempDir oracle;
  write_file(oracle.path() / "s.xsl", writer_of({"a.xml"}));
  write_file(oracle.path() / "doc.xml", "<doc/>");
  auto expected = run_process({"xsltproc", "--nonet", "-o", "nowhere/out.html", "s.xsl", "doc.xml"},
                              oracle.path().string());
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  auto wanted = test_support::file_tree(oracle.path());
  wanted["nowhere/out.html"] += "\r\n";
  auto written = test_support::file_tree(dir_.path());
  written.erase("site/doc.xml");  // the fixture's
  EXPECT_EQ(written, wanted);
}

}  // namespace
