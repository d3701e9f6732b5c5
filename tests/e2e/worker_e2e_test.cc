// plendrow and the real zemblat run for real, on files in a fresh directory.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "stylesheet_text.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_process;
using test_support::write_file;

namespace {

using test_support::stylesheet;
using test_support::xsl_close;
using test_support::xsl_open;

// With no xsl:output of its own, this fragment leaves the method to the surrounding stylesheet:
// XML by default, as the result's root element is list. Each name in document order becomes one n
// element.
const std::string copy_names =
    "<xsl:template match=\"/\"><list><xsl:for-each select=\"//name\"><n><xsl:value-of "
    "select=\".\"/></n></xsl:for-each></list></xsl:template>\n";

// The names are spelled in UTF-8 bytes so that one document holds characters of one, two, three
// and four bytes. The first two names fit into ISO-8859-1 and the last two don't, which makes the
// encoding cases differ.
const std::string names_xml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<names><name>Zo\xC3\xAB</name><name>\xC3\x86r\xC3\xB8</name><name>\xE6\x97\xA5\xE6\x9C\xAC</name>"
    "<name>\xF0\x9F\x8C\x8D</name></names>\n";

class WorkerTest : public testing::Test {
 protected:
  // Runs in the fixture's directory, so relative arguments name the files that write() puts there
  // and read() gets back.
  test_support::ProcessResult run(const std::string& source, const std::string& style,
                                  const std::string& output) {
    return run_process({PLENDROW_PATH, source, style, output}, dir());
  }

  /// Runs plendrow and expects exactly one printed report line.
  std::string report_of(const std::string& source, const std::string& style,
                        const std::string& output) {
    // A failed transformation still ends with exit code 0: the failure shows in the printed line
    // alone. The checks are EXPECTs, so the line is returned for the caller's own comparison even
    // when one of them fails.
    auto result = run(source, style, output);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(in_dir("plendrow.tmp"));
    // Counting line ends catches both a second report and a reason that carries a line break of
    // its own. Silence fails too, as the count is then 0.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
    return result.out;
  }

  // The reference result that plendrow's output is compared with. xsltproc takes the stylesheet
  // first and the source second, the reverse of plendrow's order. Its exit code is checked so that
  // a failed reference run doesn't pass for an expected output; its warnings on stderr are
  // tolerated.
  std::string xsltproc(const std::string& source, const std::string& style) {
    auto result = run_process({"xsltproc", "--nonet", style, source}, dir());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }

  void write(const std::string& name, const std::string& content) { write_file(path_of(name), content); }
  std::string read(const std::string& name) { return read_file(path_of(name)); }
  // symlink_status doesn't follow links, so a dangling link counts as present too. "Not in the
  // directory" therefore means that no entry of that name was left at all.
  bool in_dir(const std::string& name) { return fs::exists(fs::symlink_status(path_of(name))); }
  fs::path path_of(const std::string& name) { return dir_.path() / name; }
  std::string dir() { return dir_.path().string(); }

  // GoogleTest builds a new fixture object for each test, so every test and every parameter starts
  // with a directory of its own and can reuse names such as a.xml and s.xsl.
  test_support::TempDir dir_;
};

// Successful transformations: byte for byte what xsltproc writes, plus CR LF.

struct GoodCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and made of
  // letters and digits.
  const char* name;
  std::string stylesheet;
};

// An XSLT 1.0 processor treats a version other than 1.0 as forwards-compatible: an unknown
// instruction is an error only when it is reached and has no xsl:fallback. Whoever uses this
// opening must append xsl_close, as stylesheet() isn't involved.
const std::string forwards_compatible_open =
    "<xsl:stylesheet version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n";

// GoogleTest finds this overload by argument type and prints the case's name in its messages;
// without it the struct would appear as a dump of its bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

// WorkerTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GoodTransformationTest : public WorkerTest, public testing::WithParamInterface<GoodCase> {};

// The same four input files are written for every case, though single cases use base.xsl and
// relative.xml. Success is silent: nothing is printed, and the report file is gone.
TEST_P(GoodTransformationTest, OutputIsXsltprocsFollowedByCrLf) {
  write("names.xml", names_xml);
  write("style.xsl", GetParam().stylesheet);
  // Imported by the EncodingNamedByAnImport case, whose main stylesheet has no xsl:output; the
  // encoding and the indentation then have to come from here.
  write("base.xsl", stylesheet("<xsl:output method=\"xml\" encoding=\"ISO-8859-1\" indent=\"yes\"/>"));
  write("relative.xml", "<d xmlns:r=\"relative/name\"><e/></d>");
  auto result = run("names.xml", "style.xsl", "out.html");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(in_dir("plendrow.tmp"));
  // The expected bytes come from xsltproc on the same files, not from a stored text, so they
  // follow the installed libxslt. The plain two-byte line end suits these cases because none of
  // them writes UTF-16.
  EXPECT_EQ(read("out.html"), xsltproc("names.xml", "style.xsl") + "\r\n");
}

// A new case must be one that xsltproc itself finishes with exit code 0, since the comparison
// needs its output. SecondEqualDecimalFormat, for one, declares the format d twice with the comma
// as decimal separator, and 1.5 comes out as 1,5. MessageThatLooksLikeAnError prints texts shaped
// like libxslt's own errors, which must not turn a success into a report.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodTransformationTest,
    testing::Values(
        GoodCase{"XmlMethod", stylesheet(copy_names)},
        GoodCase{"XmlMethodNamingUtf8", stylesheet("<xsl:output encoding=\"UTF-8\" indent=\"yes\"/>" + copy_names)},
        GoodCase{"HtmlMethod",
                 stylesheet("<xsl:output method=\"html\"/><xsl:template match=\"/\"><html><head><title>t</title>"
                            "</head><body><xsl:value-of select=\"//name[1]\"/></body></html></xsl:template>\n")},
        GoodCase{"HtmlByDefault",
                 stylesheet("<xsl:template match=\"/\"><html><body><xsl:value-of select=\"//name[3]\"/>"
                            "</body></html></xsl:template>\n")},
        GoodCase{"TextEndsInCrLf",
                 stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\"><xsl:value-of "
                            "select=\"//name[2]\"/></xsl:template>\n")},
        GoodCase{"ForwardsCompatibleVersion",
                 stylesheet("<xsl:template match=\"/\"><x v=\"{system-property('xsl:version')}\"/></xsl:template>\n")},
        GoodCase{"ExsltFunctions",
                 stylesheet("<xsl:template match=\"/\" xmlns:str=\"http://exslt.org/strings\"><x><xsl:value-of "
                            "select=\"str:padding(3, '-')\"/></x></xsl:template>\n")},
        GoodCase{"EncodingNamedByAnImport", stylesheet("<xsl:import href=\"base.xsl\"/>" + copy_names)},
        // What libxslt only warns about or recovers from.
        GoodCase{"UnknownInstructionFallsBackInForwardsCompatibleMode",
                 forwards_compatible_open + "<xsl:template match=\"/\"><x><xsl:frobnicate><xsl:fallback>fb"
                                            "</xsl:fallback></xsl:frobnicate></x></xsl:template>" + xsl_close},
        GoodCase{"UnknownInstructionNeverReachedInForwardsCompatibleMode",
                 forwards_compatible_open + "<xsl:template match=\"/\"><x/></xsl:template>"
                                            "<xsl:template match=\"nothing\"><xsl:frobnicate/></xsl:template>" + xsl_close},
        GoodCase{"UnknownInstructionNeverReachedInAVersion11Stylesheet",
                 "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                 "<xsl:template match=\"/\"><x/></xsl:template><xsl:template match=\"nothing\">"
                 "<xsl:frobnicate/></xsl:template>" + xsl_close},
        GoodCase{"UnknownInstructionInsideALiteralResultElementOfAnotherVersion",
                 stylesheet("<xsl:template match=\"/\"><x xsl:version=\"2.0\"><xsl:if test=\"false()\">"
                            "<xsl:frobnicate/></xsl:if></x></xsl:template>")},
        GoodCase{"SecondEqualDecimalFormat",
                 stylesheet("<xsl:decimal-format name=\"d\" decimal-separator=\",\"/>"
                            "<xsl:decimal-format name=\"d\" decimal-separator=\",\"/><xsl:template match=\"/\">"
                            "<x><xsl:value-of select=\"format-number(1.5, '0,0', 'd')\"/></x></xsl:template>")},
        GoodCase{"NegativeNumber", stylesheet("<xsl:template match=\"/\"><x><xsl:number value=\"-3\"/></x></xsl:template>")},
        GoodCase{"UnsupportedLetterValue",
                 stylesheet("<xsl:template match=\"/\"><x><xsl:number value=\"3\" format=\"a\" "
                            "letter-value=\"traditional\"/></x></xsl:template>")},
        GoodCase{"DocumentWithARelativeNamespaceName",
                 stylesheet("<xsl:template match=\"/\"><x><xsl:copy-of select=\"document('relative.xml')\"/></x>"
                            "</xsl:template>")},
        GoodCase{"MessageThatLooksLikeAnError",
                 stylesheet("<xsl:template match=\"/\"><xsl:message>error&#10;</xsl:message><xsl:message>"
                            "runtime error: file s.xsl line 1 element x&#10;</xsl:message><x/></xsl:template>")}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

// EXAMPLES_DIR must be a string literal, as it is joined with the file names at compile time. The
// run works in the temporary directory, so the directory has to be an absolute path to be found
// from there.
TEST_F(WorkerTest, BundledExampleMatchesXsltproc) {
  auto result = run(EXAMPLES_DIR "/catalogue.xml", EXAMPLES_DIR "/catalogue.xsl", "catalogue.html");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read("catalogue.html"),
            xsltproc(EXAMPLES_DIR "/catalogue.xml", EXAMPLES_DIR "/catalogue.xsl") + "\r\n");
}

// An empty result is still a success and makes a file. The expected two bytes are written out
// here, so this case doesn't depend on xsltproc.
TEST_F(WorkerTest, EmptyResultGivesCrLfAlone) {
  write("a.xml", "<a/>");
  write("empty.xsl", stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\"/>"));
  auto result = run("a.xml", "empty.xsl", "out.txt");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read("out.txt"), "\r\n");
}

// The template stands in styles/parts/inc.xsl, so '../data.xml' means styles/data.xml. Resolved
// against main.xsl's directory or the working directory it would name a file that doesn't exist.
// The included template has main.xsl's import precedence, so apply-imports reaches base.xsl and
// adds "+base".
TEST_F(WorkerTest, ReferencesResolveAgainstTheStylesheetsOwnDirectory) {
  fs::create_directories(path_of("styles/parts"));
  write("styles/parts/inc.xsl",
        stylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"document('../data.xml')/d\"/>"
                   "<xsl:apply-imports/></xsl:template>"));
  write("styles/base.xsl", stylesheet("<xsl:template match=\"/\">+base</xsl:template>"));
  write("styles/data.xml", "<d>from data</d>");
  write("styles/main.xsl", stylesheet("<xsl:import href=\"base.xsl\"/><xsl:include href=\"parts/inc.xsl\"/>"
                                      "<xsl:output method=\"text\"/>"));
  write("a.xml", "<a/>");
  auto result = run("a.xml", "styles/main.xsl", "out.txt");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read("out.txt"), "from data+base\r\n");
}

// The str prefix is declared in inc.xsl alone, and main.xsl never mentions it. Support that looked
// only at the main stylesheet's namespaces would miss it. Padding of length 3 with '*' gives
// "***".
TEST_F(WorkerTest, ExsltServesAStylesheetThatOnlyAnIncludedOneDeclaresItFor) {
  write("inc.xsl", stylesheet("<xsl:template match=\"/\" xmlns:str=\"http://exslt.org/strings\">"
                              "<xsl:value-of select=\"str:padding(3, '*')\"/></xsl:template>"));
  write("main.xsl", stylesheet("<xsl:output method=\"text\"/><xsl:include href=\"inc.xsl\"/>"));
  write("a.xml", "<a/>");
  auto result = run("a.xml", "main.xsl", "out.txt");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read("out.txt"), "***\r\n");
}

// Both halves of the result come from the external DTD: &who; expands to "world", and the
// attribute kind, absent from the document, gets its default value. Without loading the DTD
// neither would be there.
TEST_F(WorkerTest, SourceIsParsedWithEntitiesAndDtdDefaults) {
  write("defs.dtd", "<!ENTITY who \"world\"><!ATTLIST a kind CDATA \"default\">");
  write("a.xml", "<!DOCTYPE a SYSTEM \"defs.dtd\"><a>&who;</a>");
  write("s.xsl", stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"a\">"
                            "<xsl:value-of select=\"concat(., ' ', @kind)\"/></xsl:template>"));
  auto result = run("a.xml", "s.xsl", "out.txt");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read("out.txt"), "world default\r\n");
}

// libxml2 hands the parser's trees a long text, or one with references, in
// pieces; each is whole once the tree is built, in every way it is read.
TEST_F(WorkerTest, TextsThatArriveInPiecesAreWhole) {
  std::string words;
  // The words add up to 10 * 6 + 90 * 7 + 200 * 8 = 2290 characters.
  for (int i = 0; i < 300; ++i) words += "word" + std::to_string(i) + " ";
  std::string references;
  // Each round holds four references, so there are 800 in all. &who; stands for the whole of
  // `words`, so its 200 uses alone expand to 458,000 characters.
  for (int i = 0; i < 200; ++i) references += "a&lt;b&amp;c&#xE9;&who;d ";
  struct Case {
    const char* name;
    std::string body;
  };
  const Case cases[] = {
      {"one long text", words},
      {"references throughout", references},
      {"character data sections between", "x" + words + "<![CDATA[<" + words + ">]]>y" + words},
      {"texts around children", words + "<c>" + references + "</c>" + words + "<c/>" + references},
      {"texts around a comment and an instruction", words + "<!--note-->" + references + "<?pi " + words + "?>" + words},
      {"a long attribute value beside", "<c v=\"" + references + "\">" + words + "</c>"},
  };
  // The document is read in two ways. The second template copies every node, which shows lost or
  // reordered text; then the length of each text node is listed, which shows a text left in two
  // nodes (two numbers for one) or cut short (a smaller number).
  write("s.xsl", stylesheet("<xsl:template match=\"/\"><r><xsl:apply-templates/><xsl:for-each select=\"//text()\">"
                            "<n><xsl:value-of select=\"string-length()\"/></n></xsl:for-each></r></xsl:template>"
                            "<xsl:template match=\"@*|node()\"><xsl:copy><xsl:apply-templates select=\"@*|node()\"/>"
                            "</xsl:copy></xsl:template>"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The entity is declared for every case, also for those that don't use it, so that the bodies
    // can be put in unchanged. The files are overwritten in each round.
    write("a.xml", "<!DOCTYPE a [<!ENTITY who \"" + words + "\">]><a>" + c.body + "</a>");
    auto result = run("a.xml", "s.xsl", "out.xml");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(read("out.xml"), xsltproc("a.xml", "s.xsl") + "\r\n");
  }
}

// Documents that do not load.

TEST_F(WorkerTest, MalformedSourceNamesTheSourceAndTheFaultsLine) {
  write("bad.xml", "<a>\n<b>\n</a>\n");
  write("good.xsl", stylesheet(copy_names));
  EXPECT_EQ(report_of("bad.xml", "good.xsl", "out.html"),
            "bad.xml(3):Opening and ending tag mismatch: b line 2 and a\n");
  EXPECT_FALSE(in_dir("out.html"));
}

TEST_F(WorkerTest, MalformedStylesheetNamesItAndLeavesAnEarlierOutputAlone) {
  write("a.xml", "<a/>");
  write("bad.xsl", xsl_open + "<xsl:template match=\"/\">\n</xsl:stylesheet>\n");
  // An output from an earlier run must survive a failed one, so the output file can't be opened
  // for writing before the stylesheet has loaded.
  write("out.html", "earlier\r\n");
  std::string report = report_of("a.xml", "bad.xsl", "out.html");
  // rfind with position 0 looks only at the start of the text, so a result of 0 means "begins
  // with". The rest of libxml2's wording is left open here.
  EXPECT_EQ(report.rfind("bad.xsl(3):", 0), 0u) << report;
  EXPECT_EQ(read("out.html"), "earlier\r\n");
}

// The source's load is judged first. Since report_of accepts one line only, a second report about
// the stylesheet would fail the test as well.
TEST_F(WorkerTest, WhenBothAreBadOnlyTheSourceIsReported) {
  write("bad.xml", "<a>");
  write("bad.xsl", "<xsl:stylesheet");
  std::string report = report_of("bad.xml", "bad.xsl", "out.html");
  EXPECT_EQ(report.rfind("bad.xml(1):", 0), 0u) << report;
}

TEST_F(WorkerTest, MissingSourceIsAFailedLoad) {
  write("good.xsl", stylesheet(copy_names));
  EXPECT_EQ(report_of("missing.xml", "good.xsl", "out.html"),
            "missing.xml(0):can't open the file: no such file or directory\n");
  EXPECT_FALSE(in_dir("out.html"));
}

// Failures after both loads: one report line, and no output file.

struct FailureCase {
  const char* name;
  std::string stylesheet;
  std::string report;  // the expected start of the printed line
  // Left empty where `report` already says all that is checked: find() of an empty string succeeds
  // on any text. A `report` ending in a line break covers the whole line.
  std::string reason;  // a part of its reason
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// `count` copies of `item`, `separator` between them.
std::string joined(const std::string& item, const std::string& separator, int count) {
  // The first item is placed ahead of the loop, so no separator leads or trails: "1", "+" and 3
  // give "1+1+1". A count below 1 still gives one item.
  std::string text = item;
  for (int i = 1; i < count; ++i) text += separator + item;
  return text;
}

/// A stylesheet whose one instruction, on line 3, is xsl:value-of `expression`.
std::string selecting(const std::string& expression) {
  return stylesheet("<xsl:template match=\"/\">\n<xsl:value-of select=\"" + expression + "\"/>\n</xsl:template>");
}

class StylesheetFailureTest : public WorkerTest, public testing::WithParamInterface<FailureCase> {};

// One fixed set of files serves all cases: b holds the "x" that the terminating message quotes,
// a.xsl is the malformed target of document(), and inc.xsl is the included stylesheet with an
// error.
TEST_P(StylesheetFailureTest, IsOneReportLineWithoutOutput) {
  write("a.xml", "<a><b>x</b></a>");
  write("a.xsl", "<not closed>");
  write("inc.xsl", stylesheet("<xsl:template match=\"/\">\n<xsl:frobnicate/>\n</xsl:template>"));
  write("s.xsl", GetParam().stylesheet);
  std::string report = report_of("a.xml", "s.xsl", "out.html");
  EXPECT_EQ(report.rfind(GetParam().report, 0), 0u) << report;
  EXPECT_NE(report.find(GetParam().reason), std::string::npos) << report;
  EXPECT_FALSE(in_dir("out.html"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StylesheetFailureTest,
    testing::Values(
        FailureCase{"UnknownInstruction", stylesheet("<xsl:template match=\"/\">\n<xsl:frobnicate/>\n</xsl:template>"),
                    "s.xsl(3):", "unknown xsl:frobnicate"},
        FailureCase{"UnknownInstructionInAnIncludedStylesheet", stylesheet("<xsl:include href=\"inc.xsl\"/>"),
                    "s.xsl(0):", "inc.xsl line 3: unknown xsl:frobnicate"},
        FailureCase{"BadXPath", stylesheet("<xsl:template match=\"/\">\n<xsl:value-of select=\"1 +* ]\"/>\n</xsl:template>"),
                    "s.xsl(3):", "could not compile select expression"},
        FailureCase{"NotAStylesheet", "<html/>", "s.xsl(", ""},
        FailureCase{"UndefinedVariable", stylesheet("<xsl:template match=\"/\">\n<xsl:value-of select=\"$nope\"/>\n</xsl:template>"),
                    "s.xsl(3):", "nope"},
        FailureCase{"RunawayRecursion", stylesheet("<xsl:template match=\"/\" name=\"r\">\n<xsl:call-template name=\"r\"/>\n</xsl:template>"),
                    "s.xsl(3):", "infinite template recursion"},
        FailureCase{"TerminatingMessage",
                    stylesheet("<xsl:template match=\"/\">\n<xsl:message>only a note</xsl:message>\n"
                               "<xsl:message terminate=\"yes\">stopped: <xsl:value-of select=\"//b\"/></xsl:message>\n"
                               "</xsl:template>"),
                    "s.xsl(4):stopped: x\n", ""},
        FailureCase{"MissingDocument",
                    stylesheet("<xsl:template match=\"/\">\n<xsl:copy-of select=\"document('missing.xml')\"/>\n</xsl:template>"),
                    "s.xsl(3):document() can't load missing.xml: no such file or directory\n", ""},
        FailureCase{"MalformedDocument",
                    stylesheet("<xsl:template match=\"/\">\n<xsl:copy-of select=\"document('a.xsl')\"/>\n</xsl:template>"),
                    "s.xsl(3):", "a.xsl"},
        FailureCase{"MissingInclude", stylesheet("<xsl:include href=\"nowhere.xsl\"/>"), "s.xsl(2):", "nowhere.xsl"},
        // The first specific error, said once.
        FailureCase{"DocumentThatIsADevice",
                    stylesheet("<xsl:template match=\"/\">\n<xsl:copy-of select=\"document('/dev/zero')\"/>\n</xsl:template>"),
                    "s.xsl(3):document() can't load /dev/zero: it is a device\n", ""},
        FailureCase{"UnregisteredFunction",
                    stylesheet("<xsl:template match=\"/\" xmlns:date=\"http://exslt.org/dates-and-times\">\n"
                               "<xsl:value-of select=\"date:format-date('2001-01-01', 'yyyy')\"/>\n</xsl:template>"),
                    "s.xsl(3):function format-date not found\n", ""},
        FailureCase{"RecursionLimitOfALongSum", selecting(joined("1", "+", 20000)),
                    "s.xsl(3):Recursion limit exceeded\n", ""},
        FailureCase{"RecursionLimitOfALongUnion", selecting("count(" + joined("a", "|", 200000) + ")"),
                    "s.xsl(3):Recursion limit exceeded\n", ""},
        FailureCase{"RecursionLimitOfNestedPredicates", selecting(joined("a[", "", 6000) + "1" + joined("]", "", 6000)),
                    "s.xsl(3):Recursion limit exceeded: xsl:value-of : could not compile select expression", ""}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The missing directories of the output's path are made; one that cannot
// be, beneath a file, is reported for the output.
TEST_F(WorkerTest, OutputBeneathAFileIsReportedForTheOutput) {
  write("a.xml", "<a/>");
  write("s.xsl", stylesheet(copy_names));
  write("file", "");
  EXPECT_EQ(report_of("a.xml", "s.xsl", "file/nowhere/out.html"),
            "file/nowhere/out.html(0):can't create the output file: not a directory\n");
}

// The worker is started here without the front end and without a channel. It then leaves its
// report in plendrow.tmp, with CR LF, and prints nothing; run through plendrow, the same kind of
// line is printed with a bare line feed and the file doesn't remain.
TEST_F(WorkerTest, FewerThanThreePathsIsReported) {
  auto result = run_process({ZEMBLAT_PATH, "a.xml", "b.xsl"}, dir());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read("plendrow.tmp"),
            "zemblat(0):three paths are expected: the source, the stylesheet and the output file\r\n");
}

TEST_F(WorkerTest, PathsAfterTheThirdAreIgnored) {
  write("a.xml", "<a/>");
  write("s.xsl", stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">ok</xsl:template>"));
  // Old text in the report file must not outlive a successful run, or it would be taken for this
  // run's report. Success leaves the file in place but empty.
  write("plendrow.tmp", "left from an earlier run\r\n");
  auto result = run_process({ZEMBLAT_PATH, "a.xml", "s.xsl", "out.txt", "d", "e"}, dir());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(read("out.txt"), "ok\r\n");
  EXPECT_EQ(read("plendrow.tmp"), "");
}

// The report channel that a front end hands over (see protocol/channel_hand_off.h).
TEST_F(WorkerTest, WorkerWhoseFrontEndHasEndedWritesNothing) {
  write("a.xml", "<a/>");
  write("s.xsl", stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">ok</xsl:template>"));
  // The pipe's only reading end is gone, as a killed front end's is.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Closed before the worker starts, since a child would otherwise inherit this end and itself
  // keep the pipe readable. The writing end stays open, and a descriptor from pipe() is inherited
  // across exec, so its number means the same pipe in the worker.
  close(ends[0]);
  auto result = run_process({ZEMBLAT_PATH, "a.xml", "s.xsl", "out.txt"}, dir(),
                            {"PLENDROW_REPORT_CHANNEL=" + std::to_string(ends[1])});
  close(ends[1]);
  // The worker has nobody left to report to: it ends with 1, prints nothing, makes no output and
  // doesn't fall back to plendrow.tmp.
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_FALSE(in_dir("out.txt"));
  EXPECT_FALSE(in_dir("plendrow.tmp"));
}

TEST_F(WorkerTest, ChannelThatNamesNoPipeToWriteIsRefused) {
  write("a.xml", "<a/>");
  write("s.xsl", stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">ok</xsl:template>"));
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // This descriptor is open and writable but belongs to a regular file, which tells the check for
  // a pipe apart from the check for an open descriptor.
  int file = open(path_of("file").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_NE(file, -1);
  struct Case {
    std::string value;
    std::string reason;
  };
  // The first five values aren't plain decimal descriptor numbers: empty, letters, a sign, a
  // leading zero and a number too large for an int. The last three are well formed but unusable:
  // 999 isn't expected to be open, `file` is no pipe, and ends[0] is the pipe's reading end.
  for (const Case& c : {Case{"", "it names no descriptor"}, Case{"abc", "it names no descriptor"},
                        Case{"-1", "it names no descriptor"}, Case{"03", "it names no descriptor"},
                        Case{"99999999999999999999", "it names no descriptor"},
                        Case{"999", "bad file descriptor"}, Case{std::to_string(file), "bad file descriptor"},
                        Case{std::to_string(ends[0]), "bad file descriptor"}}) {
    SCOPED_TRACE(c.value);
    auto result = run_process({ZEMBLAT_PATH, "a.xml", "s.xsl", "out.txt"}, dir(), {"PLENDROW_REPORT_CHANNEL=" + c.value});
    // The channel can't carry its own failure, so the message goes to stderr with exit code 1. A
    // variable that is set but unusable never leads back to plendrow.tmp, and the transformation
    // isn't carried out.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "zemblat: can't use the report channel PLENDROW_REPORT_CHANNEL=" + c.value + ": " + c.reason + "\n");
    EXPECT_FALSE(in_dir("out.txt"));
    EXPECT_FALSE(in_dir("plendrow.tmp"));
  }
  close(file);
  close(ends[0]);
  close(ends[1]);
}

// Hostile input: a report line soon, and nothing else.

struct HostileCase {
  const char* name;
  std::string content;
  std::string report;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::string billion_laughs() {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol0 \"lol\">\n";
  // Each entity holds ten references to the one before it, so lol1 is 30 characters long and lol9
  // would be 3 * 10^9, from a file well under a kilobyte or so. The parser has to stop on the
  // growth, not on the size of the input.
  for (int i = 1; i <= 9; ++i) {
    text += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) text += "&lol" + std::to_string(i - 1) + ";";
    text += "\">\n";
  }
  return text + "]>\n<lolz>&lol9;</lolz>\n";
}

std::string nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

std::string garbage() {
  std::string text;
  // A fixed formula gives the same bytes on every run: 13, then 252, and so on. The multiplier is
  // odd, so each stretch of 256 bytes holds every byte value once, zero included. The largest
  // product, about 32 million, fits into an int.
  for (int i = 0; i < 4096; ++i) text += static_cast<char>((i * 7919 + 13) % 256);
  return text;
}

class HostileSourceTest : public WorkerTest, public testing::WithParamInterface<HostileCase> {};

// report_of returns only once the process has ended normally with exit code 0, so a crash fails
// here as well as a wrong report.
TEST_P(HostileSourceTest, GivesAReportLine) {
  write("hostile.xml", GetParam().content);
  write("s.xsl", stylesheet(copy_names));
  std::string report = report_of("hostile.xml", "s.xsl", "out.html");
  EXPECT_EQ(report.rfind(GetParam().report, 0), 0u) << report;
  EXPECT_FALSE(in_dir("out.html"));
}

// The expected texts are matched as prefixes. Those that end in a line break fix the whole line;
// for the garbage only the file's name is fixed, as neither line nor reason matters.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSourceTest,
    testing::Values(HostileCase{"BillionLaughs", billion_laughs(), "hostile.xml(1):Detected an entity reference loop\n"},
                    HostileCase{"DeepNesting", nested(200000), "hostile.xml(1):Excessive depth"},
                    HostileCase{"BinaryGarbage", garbage(), "hostile.xml("},
                    HostileCase{"EmptyFile", "", "hostile.xml(1):Document is empty\n"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

/// A TCP port on the loopback interface that counts who connects to it.
class Listener {
 public:
  // The port field stays 0, which lets the kernel pick a free port, so tests running side by side
  // don't collide. getsockname then tells which one it was, and has to come after bind.
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    // From here on the kernel completes connections and queues them by itself. A client can
    // therefore connect although nothing here calls accept.
    listen(fd_, 16);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(fd_); }
  // The numeric address needs no name lookup. An empty name gives the bare prefix with its closing
  // slash, which the catalog's rewrite rules need.
  std::string url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
  }
  // A listening socket is readable while a connection waits to be accepted. None is ever accepted,
  // so one made earlier in the test can still be seen at its end. The timeout of 0 makes this a
  // look without waiting, and the answer is whether, not how many.
  bool was_contacted() const {
    pollfd waiting{fd_, POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
  }

 private:
  int fd_;
  // In host byte order, ready to be printed in a URL.
  int port_ = 0;
};

// Each document points at the local listener by a different route: external entity, DTD,
// xsl:include, xsl:import, document(), XInclude and a catalog. Every run also has its report or
// output checked, so that a reference that was merely overlooked doesn't pass for a refused one.
TEST_F(WorkerTest, NothingIsFetchedFromTheNetwork) {
  Listener server;
  // Shows that the later check starts from "not contacted".
  ASSERT_FALSE(server.was_contacted());
  write("a.xml", "<a/>");
  write("entity.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM \"" + server.url("e") + "\">]><a>&e;</a>");
  write("dtd.xml", "<!DOCTYPE a SYSTEM \"" + server.url("a.dtd") + "\"><a/>");
  write("include.xsl", stylesheet("<xsl:include href=\"" + server.url("inc.xsl") + "\"/>"));
  write("import.xsl", stylesheet("<xsl:import href=\"" + server.url("imp.xsl") + "\"/>"));
  write("document.xsl", stylesheet("<xsl:template match=\"/\"><xsl:copy-of select=\"document('" +
                                   server.url("d.xml") + "')\"/></xsl:template>"));
  write("include.xml", "<a xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + server.url("i.xml") +
                           "\"/></a>");
  // A catalog that maps a network name to another is no way out.
  write("catalog.xml", "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\"><rewriteURI "
                       "uriStartString=\"http://mapped.example.invalid/\" rewritePrefix=\"" + server.url("") +
                           "\"/><rewriteSystem systemIdStartString=\"http://mapped.example.invalid/\" "
                           "rewritePrefix=\"" + server.url("") + "\"/></catalog>");
  write("mapped.xsl", stylesheet("<xsl:template match=\"/\"><xsl:copy-of select=\"document("
                                 "'http://mapped.example.invalid/d.xml')\"/></xsl:template>"));
  write("mapped.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM \"http://mapped.example.invalid/e\">]><a>&e;</a>");
  write("s.xsl", stylesheet(copy_names));
  EXPECT_EQ(report_of("a.xml", "include.xsl", "out.html"),
            "include.xsl(2):xsl:include : unable to load " + server.url("inc.xsl") + "\n");
  EXPECT_EQ(report_of("a.xml", "import.xsl", "out.html"),
            "import.xsl(0):Network file read for " + server.url("imp.xsl") + " refused\n");
  EXPECT_EQ(report_of("a.xml", "document.xsl", "out.html"),
            "document.xsl(2):Network file read for " + server.url("d.xml") + " refused\n");
  // An external entity that cannot be read refuses the document; a DTD that
  // it needs nothing from is left out.
  EXPECT_EQ(report_of("entity.xml", "s.xsl", "out.html"),
            "entity.xml(1):can't load " + server.url("e") + ": network access is refused\n");
  EXPECT_EQ(report_of("include.xml", "s.xsl", "out.html"),
            "include.xml(1):could not load " + server.url("i.xml") + ", and no fallback was found\n");
  std::vector<std::string> catalog{"XML_CATALOG_FILES=" + path_of("catalog.xml").string()};
  EXPECT_EQ(run_process({PLENDROW_PATH, "a.xml", "mapped.xsl", "out.html"}, dir(), catalog).out,
            "mapped.xsl(2):Network file read for http://mapped.example.invalid/d.xml refused\n");
  EXPECT_EQ(run_process({PLENDROW_PATH, "mapped.xml", "s.xsl", "out.html"}, dir(), catalog).out,
            "mapped.xml(1):can't load http://mapped.example.invalid/e: network access is refused\n");
  // The one run here that succeeds. The reference xsltproc run has --nonet, so it can't be the one
  // to contact the listener either.
  auto dtd = run("dtd.xml", "s.xsl", "out.html");
  EXPECT_EQ(dtd.out, "");
  EXPECT_EQ(read("out.html"), xsltproc("dtd.xml", "s.xsl") + "\r\n");
  // One check at the end covers every run above, because waiting connections stay queued until the
  // listener is closed.
  EXPECT_FALSE(server.was_contacted());
}

// The output is what libxslt serializes for xsl:output, in the encoding that
// it names: byte for byte xsltproc's, then CR LF in that encoding.

struct EncodingCase {
  std::string method;
  std::string encoding;  // empty: none named
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.method << " " << c.encoding; }

// `text` is the output that the line end will follow. UTF-16 may be written in either byte order,
// so the order is read from the byte order mark: FE FF gives 00 0D 00 0A, anything else 0D 00 0A
// 00. The other encodings used here write CR and LF as one byte each.
std::string line_end_in(const EncodingCase& c, const std::string& text) {
  if (c.encoding != "UTF-16") return "\r\n";
  bool big_endian = text.size() >= 2 && text[0] == '\xFE' && text[1] == '\xFF';
  // The length is given because the texts contain zero bytes: built from the pointer alone, the
  // first string would be empty and the second only one byte long.
  return big_endian ? std::string("\0\r\0\n", 4) : std::string("\r\0\n\0", 4);
}

class OutputEncodingTest : public WorkerTest, public testing::WithParamInterface<EncodingCase> {};

TEST_P(OutputEncodingTest, IsXsltprocsOutputAndAnEncodedLineEnd) {
  const EncodingCase& c = GetParam();
  write("names.xml", names_xml);
  // Without a name the whole attribute is left out, since encoding="" would be a different
  // request.
  std::string encoding = c.encoding.empty() ? "" : " encoding=\"" + c.encoding + "\"";
  write("s.xsl", stylesheet("<xsl:output method=\"" + c.method + "\"" + encoding + "/>"
                            "<xsl:template match=\"/\"><html><head><title>t</title></head><body>"
                            "<xsl:for-each select=\"//name\"><p><xsl:value-of select=\".\"/></p></xsl:for-each>"
                            "</body></html></xsl:template>"));
  auto result = run("names.xml", "s.xsl", "out.html");
  EXPECT_EQ(result.out, "");
  // Kept in a variable because it is needed twice: as the expected content and as the place where
  // the byte order is found.
  std::string expected = xsltproc("names.xml", "s.xsl");
  EXPECT_EQ(read("out.html"), expected + line_end_in(c, expected));
}

// Pairs each of the three methods with each of the four encodings, which makes twelve cases, so a
// defect in one method's handling of one encoding shows up by name.
std::vector<EncodingCase> encoding_cases() {
  std::vector<EncodingCase> cases;
  for (const char* method : {"xml", "html", "text"})
    for (const char* encoding : {"", "ISO-8859-1", "UTF-16", "UTF-8"}) cases.push_back({method, encoding});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputEncodingTest, testing::ValuesIn(encoding_cases()),
                         [](const testing::TestParamInfo<EncodingCase>& info) {
                           // Test names may not contain hyphens, so only letters and digits are
                           // kept: xml with ISO-8859-1 becomes xml_ISO88591, and text without an
                           // encoding text_none.
                           std::string name = info.param.method + "_";
                           for (char c : info.param.encoding.empty() ? "none" : info.param.encoding)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

// The expected text is spelled out here and not taken from xsltproc, so it holds even if both
// programs changed alike. The text method has no character references, hence the XML method.
TEST_F(WorkerTest, CharactersOutsideTheEncodingBecomeReferencesWhereTheMethodHasThem) {
  write("names.xml", names_xml);
  write("s.xsl", stylesheet("<xsl:output method=\"xml\" encoding=\"ISO-8859-1\"/>" + copy_names));
  run("names.xml", "s.xsl", "out.xml");
  std::string text = read("out.xml");
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u) << text;
  // The first name's last letter exists in ISO-8859-1 and is written as the single byte EB, while
  // the third name's two characters don't and become decimal references.
  EXPECT_NE(text.find("<n>Zo\xEB</n>"), std::string::npos) << text;
  EXPECT_NE(text.find("<n>&#26085;&#26412;</n>"), std::string::npos) << text;
}

// Paths pass byte for byte through the front end and the worker.

struct PathCase {
  const char* name;
  std::string directory;  // created in the work directory; holds all three files
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PathTest : public WorkerTest, public testing::WithParamInterface<PathCase> {};

// The awkward characters are in the file names as well as in the directory: a blank, a tab, double
// quotes and a closing backslash. Any quoting or splitting of the arguments on the way to the
// worker would change one of them.
TEST_P(PathTest, TransformsAndReportsUnderThePathAsGiven) {
  const std::string& d = GetParam().directory;
  fs::create_directories(path_of(d));
  write(d + "/in put.xml", "<a>x</a>");
  write(d + "/style\t\"q\".xsl",
        stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">got <xsl:value-of "
                   "select=\"document('side.xml')/s\"/></xsl:template>"));
  // Found only if the stylesheet's path survives being used as the base of a relative reference.
  // In the directory 100%41, decoding the percent sequence on the way would look in 100A instead.
  write(d + "/side.xml", "<s>side</s>");
  auto result = run(d + "/in put.xml", d + "/style\t\"q\".xsl", d + "/out\\");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read(d + "/out\\"), "got side\r\n");

  write(d + "/bad \"source\".xml", "<a>");
  // The report must repeat the source's path unescaped, with its quotes and any bytes that aren't
  // valid UTF-8.
  EXPECT_EQ(report_of(d + "/bad \"source\".xml", d + "/style\t\"q\".xsl", d + "/out\\"),
            d + "/bad \"source\".xml(1):Premature end of data in tag a line 1\n");
}

// In InvalidUtf8 the literal is split after \xFF because the b that follows is a hexadecimal digit
// and would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(Cases, PathTest,
                         testing::Values(PathCase{"Blank", "my dir"},
                                         PathCase{"TrailingBackslash", "dir\\"},
                                         PathCase{"Quote", "say \"hi\""},
                                         PathCase{"NonAscii", "caf\xC3\xA9 \xE6\x96\x87"},
                                         PathCase{"InvalidUtf8", "bad\xFF" "byte"},
                                         PathCase{"PercentSign", "100%41"}),
                         [](const testing::TestParamInfo<PathCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
