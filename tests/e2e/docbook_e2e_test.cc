// The installed DocBook XSL stylesheets, which write every page through
// their chunker: plendrow gives the same files with the same bytes as
// xsltproc, told the same output file and parameters. The main output is
// plendrow's own: the result (empty here, where xsltproc writes no file)
// and CR LF.
#include <filesystem>

#include <gtest/gtest.h>

#include "file_tree.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::run_process;
using test_support::write_file;

namespace {

// Root that the stylesheet path of a case is appended to. Where that stylesheet isn't there the
// test is skipped, so a green run on a machine without docbook-xsl says nothing about the output.
const fs::path docbook_xsl = "/usr/share/xml/docbook/stylesheet/docbook-xsl";

// As projects publish them: the DocBook 4.5 DOCTYPE, its DTD found through
// the system's XML catalog.
#define DOCBOOK_45(root)                                                 \
  "<?xml version=\"1.0\"?>\n"                                             \
  "<!DOCTYPE " root " PUBLIC \"-//OASIS//DTD DocBook XML V4.5//EN\"\n"    \
  " \"http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd\">\n"

// The name frob and the volume number 1 end up in the file name man/man1/frob.1 that the case list
// expects, so they change together.
const char refentry[] =
    DOCBOOK_45("refentry")
    "<refentry id=\"frob\">\n"
    "<refmeta><refentrytitle>frob</refentrytitle><manvolnum>1</manvolnum></refmeta>\n"
    "<refnamediv><refname>frob</refname><refpurpose>frobnicate files</refpurpose></refnamediv>\n"
    "<refsynopsisdiv><cmdsynopsis><command>frob</command><arg choice=\"opt\">-v</arg>"
    "<arg choice=\"plain\" rep=\"repeat\"><replaceable>file</replaceable></arg></cmdsynopsis></refsynopsisdiv>\n"
    "<refsect1><title>Description</title><para><command>frob</command> frobnicates each "
    "<replaceable>file</replaceable> in place.</para></refsect1>\n"
    "</refentry>\n";

// The book becomes index.html and its two chapters ch01.html and ch02.html. The ids don't show in
// those names, since the case sets no parameter but base.dir.
const char book[] =
    DOCBOOK_45("book")
    "<book id=\"guide\"><title>Frob Guide</title>\n"
    "<chapter id=\"start\"><title>Start</title><para>First chapter.</para>\n"
    "<section id=\"deeper\"><title>Deeper</title><para>Text.</para></section></chapter>\n"
    "<chapter id=\"more\"><title>More</title><para>Second chapter.</para></chapter>\n"
    "</book>\n";

struct DocBookCase {
  const char* name;
  const char* document;
  const char* stylesheet;  // relative to docbook_xsl
  // Handed to xsltproc as --stringparam NAME VALUE and to plendrow as NAME=VALUE.
  std::vector<std::pair<std::string, std::string>> parameters;
  std::vector<std::string> files;  // some of what must be written
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const DocBookCase& c, std::ostream* os) { *os << c.name; }

class DocBookTest : public testing::TestWithParam<DocBookCase> {};

// Runs both programs on the same document in a directory each, with the same relative names, then
// compares the two directories as a whole: a file too many or too few fails as surely as a
// differing byte.
TEST_P(DocBookTest, WritesXsltprocsFiles) {
  const DocBookCase& c = GetParam();
  if (!fs::exists(docbook_xsl / c.stylesheet)) GTEST_SKIP() << "docbook-xsl is not installed";
  test_support::TempDir mine, theirs;
  write_file(mine.path() / "doc.xml", c.document);
  write_file(theirs.path() / "doc.xml", c.document);
  std::string stylesheet = (docbook_xsl / c.stylesheet).string();

  std::vector<std::string> xsltproc{"xsltproc", "--nonet"};
  std::vector<std::string> plendrow{PLENDROW_PATH, "doc.xml", stylesheet, "main.out"};
  for (const auto& [name, value] : c.parameters) {
    xsltproc.insert(xsltproc.end(), {"--stringparam", name, value});
    plendrow.push_back(name + "=" + value);
  }
  // xsltproc wants the stylesheet before the document, plendrow the document first.
  xsltproc.insert(xsltproc.end(), {"-o", "main.out", stylesheet, "doc.xml"});
  auto expected = run_process(xsltproc, theirs.path().string());
  // Without a good reference run there is nothing to compare with, so the test stops here.
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  auto result = run_process(plendrow, mine.path().string());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out + result.err, "");

  auto wanted = test_support::file_tree(theirs.path());
  // Where xsltproc wrote no main.out, operator[] adds an empty entry first, and the expected
  // content is then just CR LF.
  wanted["main.out"] += "\r\n";
  EXPECT_EQ(test_support::file_tree(mine.path()), wanted);
  // Equal trees could both lack the pages; this makes sure that the stylesheet really wrote them.
  for (const auto& file : c.files) EXPECT_TRUE(wanted.count(file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocBookTest,
    testing::Values(DocBookCase{"ManPageInItsSectionsDirectory", refentry, "manpages/docbook.xsl",
                                {{"man.output.in.separate.dir", "1"}}, {"man/man1/frob.1"}},
                    DocBookCase{"ChunkedSite", book, "html/chunk.xsl", {{"base.dir", "html/"}},
                                {"html/index.html", "html/ch01.html", "html/ch02.html"}}),
    [](const testing::TestParamInfo<DocBookCase>& info) { return std::string(info.param.name); });

}  // namespace
