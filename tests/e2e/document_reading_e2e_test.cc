// How the worker reads real documents: through the XML catalogs, with their
// XIncludes, their entities and DTDs judged, under their names as given. The
// built plendrow and zemblat run on files in a fresh directory, with
// xsltproc --nonet as the oracle where the result must be its result.
#include <filesystem>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "stylesheet_text.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_process;
using test_support::stylesheet;
using test_support::write_file;

namespace {

using Files = std::map<std::string, std::string>;

// Copies the whole document as read into an r element, so that included nodes, and markup in the
// wrong place, show in the output.
const std::string copy_all =
    stylesheet("<xsl:output method=\"xml\"/><xsl:template match=\"/\"><r><xsl:copy-of select=\"/\"/></r>"
               "</xsl:template>");
// The brackets make an empty result visible: a root element without text gives [] rather than
// nothing at all.
const std::string text_of_root =
    stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">[<xsl:value-of select=\"*\"/>]"
               "</xsl:template>");

// Wraps the entries in a catalog document. A relative uri in an entry is resolved against the
// catalog's own location: thing.dtd in more/catalog.xml is more/thing.dtd.
std::string catalog(const std::string& entries) {
  return "<?xml version=\"1.0\"?>\n<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n" + entries +
         "</catalog>\n";
}

// Gives a test its own directory, which is also the working directory of both programs, so that
// the relative names in the cases mean the same file to both and appear in reports as they were
// given. The expect_ methods run plendrow through run() and, where output is due, xsltproc as the
// reference.
class ReadingTest : public testing::Test {
 protected:
  // Names may contain directories, which are made first; for a plain name the parent is the test
  // directory, which exists already.
  void write_all(const Files& files) {
    for (const auto& [name, content] : files) {
      fs::create_directories((dir_.path() / name).parent_path());
      write_file(dir_.path() / name, content);
    }
  }

  /// Runs plendrow with `environment` and returns what it printed.
  std::string run(const std::string& source, const std::string& style,
                  const std::vector<std::string>& environment = {}) {
    // The exit code is 0 and standard error empty even for a document that fails: a report line
    // goes to standard output, which is why that is what the caller gets to compare.
    auto result = run_process({PLENDROW_PATH, source, style, "out.txt"}, dir(), environment);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    return result.out;
  }

  /// What xsltproc --nonet writes for the same run, with `flags` added.
  std::string xsltproc(const std::string& source, const std::string& style,
                       const std::vector<std::string>& environment = {},
                       const std::vector<std::string>& flags = {}) {
    // The flags go before the operands, and the stylesheet before the source, the reverse of
    // plendrow's order. With no -o the result comes back on standard output.
    std::vector<std::string> argv{"xsltproc", "--nonet"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.push_back(style);
    argv.push_back(source);
    auto result = run_process(argv, dir(), environment);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }

  /// Expects the run to succeed with xsltproc's output and CR LF.
  void expect_xsltprocs_output(const std::string& source, const std::string& style,
                               const std::vector<std::string>& environment = {},
                               const std::vector<std::string>& flags = {}) {
    // A test may call this more than once, and an out.txt left by the run before could pass for
    // the result of this one.
    fs::remove(dir_.path() / "out.txt");
    EXPECT_EQ(run(source, style, environment), "");
    EXPECT_EQ(read_file(dir_.path() / "out.txt"), xsltproc(source, style, environment, flags) + "\r\n");
  }

  /// Expects xsltproc's output when `report` is empty, else that report
  /// line and no output.
  void expect_outcome(const std::string& source, const std::string& style, const std::string& report,
                      const std::vector<std::string>& environment = {},
                      const std::vector<std::string>& flags = {}) {
    // With a report expected xsltproc isn't run, and the flags have no effect.
    if (report.empty()) {
      expect_xsltprocs_output(source, style, environment, flags);
    } else {
      EXPECT_EQ(run(source, style, environment), report);
      // Nothing is removed beforehand on this path, so it holds for a directory where no earlier
      // run has written out.txt.
      EXPECT_FALSE(fs::exists(dir_.path() / "out.txt"));
    }
  }

  // The whole file with its closing CR LF, which a comparison for equality has to include.
  std::string output() { return read_file(dir_.path() / "out.txt"); }
  std::string dir() { return dir_.path().string(); }
  // Makes one NAME=value entry for the environment of a run; several catalogs are separated by
  // blanks within it.
  std::string catalog_files(const std::string& names) { return "XML_CATALOG_FILES=" + names; }

  test_support::TempDir dir_;
};

// Catalogs of the test's own, named by XML_CATALOG_FILES.

struct CatalogCase {
  const char* name;
  // Paths relative to the test directory, with their contents; a path such as dtds/thing.dtd gets
  // its directory made.
  Files files;               // catalog.xml among them
  // Several are separated by blanks and tried in this order. The test makes them absolute before
  // they reach the environment.
  std::string catalogs;      // XML_CATALOG_FILES, relative to the directory
  std::string source;        // doc.xml or another; {dir} stands for the directory
  std::string style;         // likewise
  // Compared as a whole, so it has to carry the closing line feed.
  std::string report;        // empty: the run succeeds with xsltproc's output; {dir} as above
  // Found anywhere in the output, so a case can leave out a leading part that varies, such as the
  // path of the temporary directory.
  std::string text;          // a part of the output, when it succeeds
};

// Found by GoogleTest through argument-dependent lookup, like the other PrintTo functions here, to
// show a case by its name.
void PrintTo(const CatalogCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in testing::Test a second
// time beside the one that ReadingTest already has.
class CatalogTest : public ReadingTest, public testing::WithParamInterface<CatalogCase> {};

// Writes the files of the case, points XML_CATALOG_FILES at its catalogs for both programs, and
// compares either the output or the report line. Standard error has to stay empty as well, so a
// skipped catalog must not be complained about there.
TEST_P(CatalogTest, MapsIdentifiersToLocalFilesAndRefusesTheRest) {
  const CatalogCase& c = GetParam();
  write_all(c.files);
  std::string names;
  // Splits at single blanks. For "catalog.xml missing.xml good.xml" the pieces are 0 to 11, 12 to
  // 23 and 24 to 32; the last find gives npos, which becomes the size 32, and start = 33 ends the
  // loop.
  for (std::size_t start = 0; start < c.catalogs.size();) {
    std::size_t end = c.catalogs.find(' ', start);
    if (end == std::string::npos) end = c.catalogs.size();
    names += (names.empty() ? "" : " ") + (dir_.path() / c.catalogs.substr(start, end - start)).string();
    start = end + 1;
  }
  auto in_dir = [&](std::string text) {
    // Replaces the first {dir} and no later one, so a text can hold one at most. The argument is a
    // copy, which leaves the shared case unchanged.
    if (text.find("{dir}") != std::string::npos) text.replace(text.find("{dir}"), 5, dir());
    return text;
  };
  expect_outcome(in_dir(c.source), in_dir(c.style), in_dir(c.report), {catalog_files(names)});
  // Agreement with xsltproc alone would also hold if both had missed the mapping in the same way;
  // the text shows that the mapped file was really read. After a report there is no output to look
  // at.
  if (c.report.empty()) {
    EXPECT_NE(output().find(c.text), std::string::npos) << output();
  }
}

// Two things that come from the DTD alone: the entity shows that it was loaded, the attribute
// default that its declarations were applied to the document.
const std::string thing_dtd = "<!ENTITY who \"world\"><!ATTLIST a kind CDATA \"from the dtd\">";
const std::string thing_doc =
    "<!DOCTYPE a PUBLIC \"-//Plendrow Test//DTD Thing//EN\" \"http://dtd.example.invalid/thing.dtd\">\n"
    "<a>hello &who;</a>\n";
// A document whose unparsed-entity-uri() shows the name it is known by.
const std::string pictured_doc =
    "<!DOCTYPE a [\n<!NOTATION jpeg SYSTEM \"image/jpeg\">\n<!ENTITY picture SYSTEM \"pic.jpg\" NDATA jpeg>\n]>\n"
    "<a>pictured</a>\n";
// Prints the text and then the entity's URI, resolved against the name the document is known by:
// [pictured pic.jpg] for doc.xml named relatively, a full path when it is known by one.
const std::string text_with_picture =
    stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">[<xsl:value-of select=\"concat(*, ' ', "
               "unparsed-entity-uri('picture'))\"/>]</xsl:template>");
// With thing.dtd read this gives [hello world from the dtd]; if the attribute default were
// missing, the part after the second blank would be empty.
const std::string text_with_kind =
    stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"a\">[<xsl:value-of select=\"concat(., ' ', "
               "@kind)\"/>]</xsl:template>");

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogTest,
    testing::Values(
        CatalogCase{"PublicIdentifier",
                    {{"catalog.xml", catalog("<public publicId=\"-//Plendrow Test//DTD Thing//EN\" uri=\"dtds/thing.dtd\"/>\n")},
                     {"dtds/thing.dtd", thing_dtd}, {"doc.xml", thing_doc}, {"s.xsl", text_with_kind}},
                    "catalog.xml", "doc.xml", "s.xsl", "", "[hello world from the dtd]"},
        CatalogCase{"HttpSystemIdentifierMappedToALocalDtd",
                    {{"catalog.xml", catalog("<system systemId=\"http://dtd.example.invalid/thing.dtd\" uri=\"dtds/thing.dtd\"/>\n")},
                     {"dtds/thing.dtd", thing_dtd},
                     {"doc.xml", "<!DOCTYPE a SYSTEM \"http://dtd.example.invalid/thing.dtd\">\n<a>hello &who;</a>\n"},
                     {"s.xsl", text_with_kind}},
                    "catalog.xml", "doc.xml", "s.xsl", "", "[hello world from the dtd]"},
        CatalogCase{"RewriteUriForAnImport",
                    {{"catalog.xml", catalog("<rewriteURI uriStartString=\"http://xsl.example.invalid/current/\" rewritePrefix=\"styles/\"/>\n")},
                     {"styles/base.xsl", text_of_root}, {"doc.xml", "<a>imported</a>"},
                     {"s.xsl", stylesheet("<xsl:import href=\"http://xsl.example.invalid/current/base.xsl\"/>")}},
                    "catalog.xml", "doc.xml", "s.xsl", "", "[imported]"},
        CatalogCase{"RewriteUriForDocument",
                    {{"catalog.xml", catalog("<rewriteURI uriStartString=\"http://data.example.invalid/\" rewritePrefix=\"data/\"/>\n")},
                     {"data/d.xml", "<d>from the data</d>"}, {"doc.xml", "<a/>"},
                     {"s.xsl", stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">[<xsl:value-of "
                                          "select=\"document('http://data.example.invalid/d.xml')/d\"/>]</xsl:template>")}},
                    "catalog.xml", "doc.xml", "s.xsl", "", "[from the data]"},
        CatalogCase{"NextCatalog",
                    {{"catalog.xml", catalog("<nextCatalog catalog=\"more/catalog.xml\"/>\n")},
                     {"more/catalog.xml", catalog("<system systemId=\"http://dtd.example.invalid/thing.dtd\" uri=\"thing.dtd\"/>\n")},
                     {"more/thing.dtd", thing_dtd}, {"doc.xml", thing_doc}, {"s.xsl", text_with_kind}},
                    "catalog.xml", "doc.xml", "s.xsl", "", "[hello world from the dtd]"},
        CatalogCase{"IdentifierTheCatalogDoesNotMapIsRefused",
                    {{"catalog.xml", catalog("<system systemId=\"http://dtd.example.invalid/other.dtd\" uri=\"thing.dtd\"/>\n")},
                     {"thing.dtd", thing_dtd},
                     {"doc.xml", "<!DOCTYPE a [\n<!ENTITY e SYSTEM \"http://dtd.example.invalid/e.txt\">\n]>\n<a>\n&e;</a>\n"},
                     {"s.xsl", text_of_root}},
                    "catalog.xml", "doc.xml", "s.xsl",
                    "doc.xml(5):can't load http://dtd.example.invalid/e.txt: network access is refused\n", ""},
        CatalogCase{"ImportTheCatalogMapsToTheNetworkIsRefused",
                    {{"catalog.xml", catalog("<rewriteURI uriStartString=\"http://xsl.example.invalid/\" rewritePrefix=\"http://elsewhere.example.invalid/\"/>\n")},
                     {"doc.xml", "<a/>"},
                     {"s.xsl", stylesheet("<xsl:import href=\"http://xsl.example.invalid/base.xsl\"/>")}},
                    "catalog.xml", "doc.xml", "s.xsl",
                    "s.xsl(0):Network file read for http://xsl.example.invalid/base.xsl refused\n", ""},
        // Build files name an installed stylesheet by its release URI.
        CatalogCase{"StylesheetNamedByAMappedUri",
                    {{"catalog.xml", catalog("<rewriteURI uriStartString=\"http://xsl.example.invalid/current/\" rewritePrefix=\"styles/\"/>\n")},
                     {"styles/html/main.xsl", stylesheet("<xsl:import href=\"../base.xsl\"/>")},
                     {"styles/base.xsl", text_with_picture}, {"doc.xml", pictured_doc}},
                    "catalog.xml", "doc.xml", "http://xsl.example.invalid/current/html/main.xsl", "", "[pictured pic.jpg]"},
        CatalogCase{"SourceNamedByAMappedUriIsKnownByTheMappedFile",
                    {{"catalog.xml", catalog("<system systemId=\"http://data.example.invalid/doc.xml\" uri=\"data/doc.xml\"/>\n")},
                     {"data/doc.xml", pictured_doc}, {"s.xsl", text_with_picture}},
                    "catalog.xml", "http://data.example.invalid/doc.xml", "s.xsl", "", "/data/pic.jpg]"},
        CatalogCase{"IncludeThatFailsInAMappedSourceGivesItsLine",
                    {{"catalog.xml", catalog("<system systemId=\"http://data.example.invalid/doc.xml\" uri=\"data/doc.xml\"/>\n")},
                     {"data/doc.xml", "<a xmlns:xi=\"http://www.w3.org/2001/XInclude\">\n\n<xi:include href=\"gone.xml\"/></a>\n"},
                     {"s.xsl", text_of_root}},
                    "catalog.xml", "http://data.example.invalid/doc.xml", "s.xsl",
                    "http://data.example.invalid/doc.xml(3):could not load {dir}/data/gone.xml, and no fallback was found\n", ""},
        CatalogCase{"FileUri",
                    {{"catalog.xml", catalog("")}, {"data/doc.xml", pictured_doc}, {"s.xsl", text_with_picture}},
                    "catalog.xml", "file://{dir}/data/doc.xml", "file://{dir}/s.xsl", "", "/data/pic.jpg]"},
        CatalogCase{"ExistingFileThatReadsAsAUriIsThatFile",
                    {{"catalog.xml", catalog("<uri name=\"urn:doc.xml\" uri=\"other.xml\"/>\n")},
                     {"urn:doc.xml", "<a>the file</a>"}, {"other.xml", "<a>mapped</a>"}, {"s.xsl", text_of_root}},
                    "catalog.xml", "urn:doc.xml", "s.xsl", "", "[the file]"},
        CatalogCase{"MissingFileWhoseNameReadsAsAUriIsMissing",
                    {{"catalog.xml", catalog("")}, {"s.xsl", text_of_root}},
                    "catalog.xml", "at10:30.xml", "s.xsl",
                    "at10:30.xml(0):can't open the file: no such file or directory\n", ""},
        CatalogCase{"StylesheetUriTheCatalogDoesNotMapIsRefused",
                    {{"catalog.xml", catalog("<rewriteURI uriStartString=\"http://xsl.example.invalid/current/\" rewritePrefix=\"styles/\"/>\n")},
                     {"doc.xml", "<a/>"}},
                    "catalog.xml", "doc.xml", "http://xsl.example.invalid/other/main.xsl",
                    "http://xsl.example.invalid/other/main.xsl(0):can't load http://xsl.example.invalid/other/main.xsl: "
                    "network access is refused\n", ""},
        // A file: URL of another machine is no local file: refused in the
        // words that refuse writing one, where xsltproc --nonet opens
        // "file://otherhost/x" as a path, warns "failed to load external
        // entity" and goes on without it (the source and the import then
        // fail it, the entity and document() are empty).
        CatalogCase{"EntityOfAnotherMachineIsRefused",
                    {{"catalog.xml", catalog("")},
                     {"doc.xml", "<!DOCTYPE a [\n<!ENTITY e SYSTEM \"file://otherhost/x\">\n]>\n<a>&e;</a>\n"},
                     {"s.xsl", text_of_root}},
                    "catalog.xml", "doc.xml", "s.xsl",
                    "doc.xml(4):can't load file://otherhost/x: a stylesheet may read only local files\n", ""},
        CatalogCase{"DtdOfAnotherMachineIsRefused",
                    {{"catalog.xml", catalog("")},
                     {"doc.xml", "<!DOCTYPE a SYSTEM \"file://otherhost/x\">\n<a>hello &who;</a>\n"},
                     {"s.xsl", text_of_root}},
                    "catalog.xml", "doc.xml", "s.xsl",
                    "doc.xml(2):Entity 'who' not defined (can't load file://otherhost/x: a stylesheet may read only "
                    "local files)\n", ""},
        // libxslt's own report of the import, at its element, names it.
        CatalogCase{"ImportOfAnotherMachineIsRefused",
                    {{"catalog.xml", catalog("")}, {"doc.xml", "<a/>"},
                     {"s.xsl", stylesheet("<xsl:import href=\"file://otherhost/x\"/>")}},
                    "catalog.xml", "doc.xml", "s.xsl", "s.xsl(2):xsl:import : unable to load file://otherhost/x\n", ""},
        CatalogCase{"DocumentOfAnotherMachineIsRefused",
                    {{"catalog.xml", catalog("")}, {"doc.xml", "<a/>"},
                     {"s.xsl", stylesheet("<xsl:template match=\"/\"><xsl:copy-of select=\"document('file://otherhost/x')\"/>"
                                          "</xsl:template>")}},
                    "catalog.xml", "doc.xml", "s.xsl",
                    "s.xsl(2):document() can't load file://otherhost/x: a stylesheet may read only local files\n", ""},
        CatalogCase{"SourceOfAnotherMachineIsRefused",
                    {{"catalog.xml", catalog("")}, {"s.xsl", text_of_root}},
                    "catalog.xml", "file://otherhost/x", "s.xsl",
                    "file://otherhost/x(0):can't load file://otherhost/x: a stylesheet may read only local files\n", ""},
        CatalogCase{"MalformedAndMissingCatalogsAreSkipped",
                    {{"catalog.xml", "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\"><system"},
                     {"good.xml", catalog("<system systemId=\"http://dtd.example.invalid/thing.dtd\" uri=\"thing.dtd\"/>\n")},
                     {"thing.dtd", thing_dtd}, {"doc.xml", thing_doc}, {"s.xsl", text_with_kind}},
                    "catalog.xml missing.xml good.xml", "doc.xml", "s.xsl", "", "[hello world from the dtd]"},
        CatalogCase{"CatalogThatIsADirectoryIsSkipped",
                    {{"catalog.xml/inside", ""}, {"doc.xml", "<a>plain</a>"}, {"s.xsl", text_of_root}},
                    "catalog.xml", "doc.xml", "s.xsl", "", "[plain]"}),
    [](const testing::TestParamInfo<CatalogCase>& info) { return std::string(info.param.name); });

// The system's own catalog, as Debian's docbook-xml, docbook-xsl and
// docbook-xsl-ns install it: documentation as its projects publish it.

const std::string refentry_4 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE refentry PUBLIC \"-//OASIS//DTD DocBook XML V4.5//EN\"\n"
    "  \"http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd\">\n"
    "<refentry id=\"frob\">\n"
    "<refmeta><refentrytitle>frob</refentrytitle><manvolnum>1</manvolnum></refmeta>\n"
    "<refnamediv><refname>frob</refname><refpurpose>frobnicate files &mdash; with care</refpurpose></refnamediv>\n"
    "<refsynopsisdiv><cmdsynopsis><command>frob</command><arg choice=\"opt\"><option>-v</option></arg>"
    "<arg choice=\"plain\" rep=\"repeat\"><replaceable>file</replaceable></arg></cmdsynopsis></refsynopsisdiv>\n"
    "<refsect1><title>Description</title><para><command>frob</command> frobnicates each "
    "<replaceable>file</replaceable> &hellip; in place.</para>\n"
    "<variablelist><varlistentry><term><option>-v</option></term><listitem><para>Say what is done."
    "</para></listitem></varlistentry></variablelist></refsect1>\n"
    "</refentry>\n";

// Has a namespace in place of a DOCTYPE, so no DTD is looked up. Names such as &mdash; would be
// undefined here, which is why the text has none.
const std::string refentry_5 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<refentry xmlns=\"http://docbook.org/ns/docbook\" version=\"5.0\" xml:id=\"frob\">\n"
    "<refmeta><refentrytitle>frob</refentrytitle><manvolnum>1</manvolnum></refmeta>\n"
    "<refnamediv><refname>frob</refname><refpurpose>frobnicate files</refpurpose></refnamediv>\n"
    "<refsect1><title>Description</title><para><command>frob</command> frobnicates each file.</para>"
    "<itemizedlist><listitem><para>one</para></listitem></itemizedlist></refsect1>\n"
    "</refentry>\n";

struct PublishedCase {
  const char* name;
  std::string document;
  // The address that the system's catalog has to map to the installed files; the test imports it
  // and never opens it over the network.
  std::string stylesheet_uri;
};

// Shows the case by its name; the document would fill the screen.
void PrintTo(const PublishedCase& c, std::ostream* os) { *os << c.name; }

// Takes its directory and its comparisons from ReadingTest and adds the parameter alone.
class PublishedDocumentationTest : public ReadingTest, public testing::WithParamInterface<PublishedCase> {};

// Sets no XML_CATALOG_FILES, so both programs look in the system's own catalog. There is no skip:
// where the stylesheets or their catalog entries aren't installed, the import can't be resolved
// and the test fails.
TEST_P(PublishedDocumentationTest, RendersAsXsltprocRendersItOffline) {
  write_file(dir_.path() / "frob.xml", GetParam().document);
  // The way xmlto, a2x and gtk-doc import the installed stylesheets.
  write_file(dir_.path() / "html.xsl",
             stylesheet("<xsl:import href=\"" + GetParam().stylesheet_uri + "\"/>"));
  expect_xsltprocs_output("frob.xml", "html.xsl");
  // Words from the refpurpose, which both documents have: they show that the page was rendered,
  // not just that two outputs are equal.
  EXPECT_NE(output().find("frobnicate files"), std::string::npos) << output();
}

// DocBook4 needs two mappings, one for the DTD that defines &mdash; and &hellip; and one for the
// stylesheet. DocBook5 needs just the stylesheet's, in its namespaced edition.
INSTANTIATE_TEST_SUITE_P(
    Cases, PublishedDocumentationTest,
    testing::Values(PublishedCase{"DocBook4", refentry_4,
                                  "http://docbook.sourceforge.net/release/xsl/current/html/docbook.xsl"},
                    PublishedCase{"DocBook5", refentry_5,
                                  "http://docbook.sourceforge.net/release/xsl-ns/current/html/docbook.xsl"}),
    [](const testing::TestParamInfo<PublishedCase>& info) { return std::string(info.param.name); });

// XInclude, in every document read.

struct IncludeCase {
  const char* name;
  // What the case needs beside part.xml, note.txt and copy.xsl, which the test itself writes.
  Files files;
  std::string source;
  // Either copy.xsl, which shows the document after its includes, or a stylesheet among the files
  // of the case.
  std::string style;
  std::string report;  // empty: the run succeeds with the output of xsltproc --xinclude --xincludestyle
};

// Shows the case by its name in a failure message.
void PrintTo(const IncludeCase& c, std::ostream* os) { *os << c.name; }

// Combines the shared fixture with a parameter, without a second testing::Test base.
class IncludeTest : public ReadingTest, public testing::WithParamInterface<IncludeCase> {};

// Writes the files of the case and the shared targets, then compares as the case asks. plendrow is
// given no option for XInclude, while xsltproc has to be told to do it.
TEST_P(IncludeTest, IncludesAsXsltprocDoesOrReportsTheInclude) {
  const IncludeCase& c = GetParam();
  write_all(c.files);
  // Written after the files of the case, so a case can't bring its own version of these three. The
  // xml:id lets xpointer="why" pick the y element without a DTD.
  write_file(dir_.path() / "part.xml", "<part><x>one</x><y xml:id=\"why\">two</y></part>");
  // The & and the < would be errors in XML: the file can be included as text alone, and both have
  // to come out escaped.
  write_file(dir_.path() / "note.txt", "plain & <text>\n");
  write_file(dir_.path() / "copy.xsl", copy_all);
  // --xinclude covers the source and the documents read, --xincludestyle the stylesheet too, which
  // the InTheStylesheet case needs.
  expect_outcome(c.source, c.style, c.report, {}, {"--xinclude", "--xincludestyle"});
}

std::string including(const std::string& body) {
  return "<doc xmlns:xi=\"http://www.w3.org/2001/XInclude\">\n" + body + "</doc>\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeTest,
    testing::Values(
        IncludeCase{"Xml", {{"doc.xml", including("<xi:include href=\"part.xml\"/>")}}, "doc.xml", "copy.xsl", ""},
        IncludeCase{"Text", {{"doc.xml", including("<xi:include href=\"note.txt\" parse=\"text\"/>")}}, "doc.xml",
                    "copy.xsl", ""},
        IncludeCase{"Xpointer", {{"doc.xml", including("<xi:include href=\"part.xml\" xpointer=\"why\"/>")}},
                    "doc.xml", "copy.xsl", ""},
        IncludeCase{"Fallback",
                    {{"doc.xml", including("<xi:include href=\"gone.xml\"><xi:fallback><none/></xi:fallback>"
                                           "</xi:include>")}},
                    "doc.xml", "copy.xsl", ""},
        IncludeCase{"InTheStylesheet",
                    {{"doc.xml", "<a/>"},
                     {"tpl.xml", "<xsl:template match=\"/\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                 "<out><xsl:copy-of select=\"document('inc.xml')\"/></out></xsl:template>"},
                     {"inc.xml", including("<xi:include href=\"part.xml\"/>")},
                     {"s.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                               "xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"tpl.xml\"/>"
                               "</xsl:stylesheet>"}},
                    "doc.xml", "s.xsl", ""},
        IncludeCase{"MissingHref", {{"doc.xml", including("<a/>\n<xi:include href=\"gone.xml\"/>")}}, "doc.xml",
                    "copy.xsl", "doc.xml(3):could not load gone.xml, and no fallback was found\n"},
        IncludeCase{"MissingHrefInADocumentOfTheStylesheet",
                    {{"doc.xml", "<a/>"}, {"inc.xml", including("<xi:include href=\"gone.xml\"/>")},
                     {"s.xsl", stylesheet("<xsl:template match=\"/\">\n<xsl:copy-of select=\"document('inc.xml')\"/>"
                                          "</xsl:template>")}},
                    "doc.xml", "s.xsl", "s.xsl(3):document() can't load inc.xml: an xi:include in it failed\n"},
        IncludeCase{"ItselfWithoutXpointer", {{"doc.xml", including("<xi:include href=\"doc.xml\"/>")}}, "doc.xml",
                    "copy.xsl", "doc.xml(2):detected a local recursion with no xpointer in doc.xml\n"},
        IncludeCase{"LoopThroughAnotherDocument",
                    {{"doc.xml", including("<xi:include href=\"other.xml\"/>")},
                     {"other.xml", "<o xmlns:xi=\"http://www.w3.org/2001/XInclude\">\n<xi:include href=\"doc.xml\"/></o>"}},
                    "doc.xml", "copy.xsl", "doc.xml(0):other.xml line 2: detected a recursion in doc.xml\n"},
        IncludeCase{"NetworkHref", {{"doc.xml", including("<xi:include href=\"http://xi.example.invalid/x.xml\"/>")}},
                    "doc.xml", "copy.xsl",
                    "doc.xml(2):could not load http://xi.example.invalid/x.xml, and no fallback was found\n"}),
    [](const testing::TestParamInfo<IncludeCase>& info) { return std::string(info.param.name); });

// Each document includes the next one twice: the copies double at every
// level, and libxml2 leaves out what it has no memory for, then returns
// success.
TEST_F(ReadingTest, IncludesThatExhaustMemoryAreAReportLine) {
#ifdef PLENDROW_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  // Writes level0.xml to level29.xml. Fully expanded, level0.xml would hold 2 to the power of 30
  // leaves, over a thousand million, far beyond the limit set below.
  for (int level = 0; level < 30; ++level) {
    std::string next = "level" + std::to_string(level + 1) + ".xml";
    write_file(dir_.path() / ("level" + std::to_string(level) + ".xml"),
               "<d xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + next +
                   "\"/><xi:include href=\"" + next + "\"/></d>");
  }
  // Ends the chain. Without it the last includes would fail for a missing file, and the test would
  // see that report instead of the one for memory.
  write_file(dir_.path() / "level30.xml", "<leaf/>");
  write_file(dir_.path() / "s.xsl", copy_all);
  // The limit counts in units of 1024 bytes, so about 293 MiB of address space. It is set in the
  // shell and kept across exec, which leaves the test process itself unlimited. The first argument
  // after the script is its $0, here the path of plendrow.
  auto result = run_process({"sh", "-c", "ulimit -v 300000 && exec \"$0\" level0.xml s.xsl out.txt", PLENDROW_PATH},
                            dir());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "level0.xml(0):out of memory\n");
  // An incomplete tree must not be transformed as though it were the document, so no output may be
  // left either.
  EXPECT_FALSE(fs::exists(dir_.path() / "out.txt"));
}

// Entities and DTDs as libxml2 judges them, a referenced entity's text
// never lost.

struct EntityCase {
  const char* name;
  // Written as doc.xml. It may refer to here.ent and a-directory, which the test makes, or to
  // names that don't exist.
  std::string document;
  std::string report;  // empty: the run succeeds with xsltproc's output
};

// Shows the case by its name in a failure message.
void PrintTo(const EntityCase& c, std::ostream* os) { *os << c.name; }

// Combines the shared fixture with a parameter, in the same way as the classes above.
class EntityTest : public ReadingTest, public testing::WithParamInterface<EntityCase> {};

// Puts the document beside a readable entity and a directory, then expects xsltproc's output or
// the report line. No catalog and no flags are given, so both programs read with their defaults.
TEST_P(EntityTest, IsJudgedAsLibxml2JudgesIt) {
  write_file(dir_.path() / "doc.xml", GetParam().document);
  write_file(dir_.path() / "here.ent", "entity text");
  // A name that exists but has no content to read, which has to be told apart from a missing file.
  fs::create_directory(dir_.path() / "a-directory");
  write_file(dir_.path() / "s.xsl", text_of_root);
  expect_outcome("doc.xml", "s.xsl", GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntityTest,
    testing::Values(
        EntityCase{"MissingExternalDtdThatNothingNeeds", "<!DOCTYPE a SYSTEM \"nowhere.dtd\">\n<a>x</a>\n", ""},
        EntityCase{"ReadableExternalEntity", "<!DOCTYPE a [\n<!ENTITY e SYSTEM \"here.ent\">\n]>\n<a>[&e;]</a>\n", ""},
        EntityCase{"MissingReferencedEntity",
                   "<!DOCTYPE a [\n<!ENTITY e SYSTEM \"missing.ent\">\n]>\n<a>\nbefore &e; after</a>\n",
                   "doc.xml(5):can't load missing.ent: no such file or directory\n"},
        EntityCase{"ReferencedEntityThatIsADirectory",
                   "<!DOCTYPE a [\n<!ENTITY e SYSTEM \"a-directory\">\n]>\n<a>&e;</a>\n",
                   "doc.xml(4):can't load a-directory: it is a directory\n"},
        EntityCase{"EntityThatAMissingDtdWouldDefine",
                   "<!DOCTYPE a SYSTEM \"nowhere.dtd\">\n<a>\n\n&defined-there;</a>\n",
                   "doc.xml(4):Entity 'defined-there' not defined (can't load nowhere.dtd: no such file or "
                   "directory)\n"}),
    [](const testing::TestParamInfo<EntityCase>& info) { return std::string(info.param.name); });

// A document's own name is its path as given.

TEST_F(ReadingTest, UnparsedEntityUriIsRelativeToTheDocumentAsNamed) {
  // The same text is used in both places, so a difference in the result can come from the path
  // alone.
  std::string document =
      "<!DOCTYPE a [\n<!NOTATION jpeg SYSTEM \"image/jpeg\">\n"
      "<!ENTITY picture SYSTEM \"test.jpg\" NDATA jpeg>\n]>\n<a/>\n";
  write_file(dir_.path() / "doc.xml", document);
  fs::create_directory(dir_.path() / "sub");
  write_file(dir_.path() / "sub/doc.xml", document);
  write_file(dir_.path() / "s.xsl",
             stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                        "<xsl:value-of select=\"unparsed-entity-uri('picture')\"/></xsl:template>"));
  expect_xsltprocs_output("doc.xml", "s.xsl");
  // Equality with xsltproc would also hold if both gave an absolute path; the literal pins the
  // relative form.
  EXPECT_EQ(output(), "test.jpg\r\n");
  // The directory of the source as given goes in front of the system identifier: sub/doc.xml and
  // test.jpg make sub/test.jpg.
  expect_xsltprocs_output("sub/doc.xml", "s.xsl");
  EXPECT_EQ(output(), "sub/test.jpg\r\n");
}

// A relative path whose absolute form is longer than the system allows:
// nothing absolute is built from it.
TEST_F(ReadingTest, RelativePathBeyondTheLongestAbsolutePath) {
  // 200 characters keep a single name below the usual limit of 255, so that the length of the
  // whole path is what gets tested.
  std::string segment(200, 'd');
  // Grows by 201 characters a step, a slash and a segment, until it and the temporary directory
  // together reach 3000. From a short start the sum stays at 3200 or less, so this part can still
  // be made and opened by its absolute path.
  std::string directory = segment;
  while (dir_.path().string().size() + directory.size() < 3000) directory += "/" + segment;
  fs::create_directories(dir_.path() / directory);
  std::string deep = dir() + "/" + directory;
  // Comes to 200 + 6 * 201 = 1406 characters: short enough to be passed as a path by itself, too
  // long once it is joined to the directory above.
  std::string relative = std::string(200, 'r');
  for (int i = 0; i < 6; ++i) relative += "/" + std::string(200, 'r');
  // Guards the premise of the test: at least 3001 + 1406 = 4407 here, beyond the 4096 that Linux
  // allows for a path. If the lengths above are changed, this fails before the test can pass for
  // nothing.
  ASSERT_GT(deep.size() + relative.size(), 4096u);
  // Only relative names reach this deep: the shell makes the tree.
  auto made = run_process({"sh", "-c",
                           "mkdir -p \"$1\" && printf '<a>deep</a>' > \"$1/doc.xml\" && printf '%s' \"$2\" > \"$1/s.xsl\"",
                           "sh", relative, text_of_root},
                          deep);
  ASSERT_EQ(made.exit_code, 0) << made.err;
  // Started in the deep directory, so both inputs are reachable by their relative names. The
  // output stays in that directory, where its absolute path is still short enough for read_file.
  auto result = run_process({PLENDROW_PATH, relative + "/doc.xml", relative + "/s.xsl", "out.txt"}, deep);
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read_file(deep + "/out.txt"), "[deep]\r\n");
  // Removed by a relative name for the same reason as it was made by one. The first 200 characters
  // are the topmost directory of the chain, so the whole of it goes, while the deep directory to
  // start from still exists.
  run_process({"rm", "-rf", relative.substr(0, 200)}, deep);
}

}  // namespace
