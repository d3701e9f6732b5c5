/*
 * Builds the table of hostile inputs and runs one row of it against the built plendrow.exe. Small
 * helpers compose the stylesheet and document texts, attack_cases() gathers them into rows, and
 * expect_harmless() writes a row's files into a temporary directory, runs the program there and
 * checks what it printed and left on disk. With both output and reported empty in a row, a report
 * line and a written result pass alike, as long as no forbidden text or file appears.
 */
#include "windows_attack_cases.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "built_programs_win32.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;

namespace windows_attacks {

namespace {

std::string stylesheet(const std::string& top, const std::string& body) {
  // Both extra prefixes are bound even where a row has no script, so that one text serves them
  // all; top lands as a child of the stylesheet element, the place where msxsl:script has to
  // stand.
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
         "xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\" xmlns:user=\"urn:plendrow-test\">\n" + top +
         "<xsl:output method=\"text\"/>\n<xsl:template match=\"/\">" + body + "</xsl:template>\n</xsl:stylesheet>\n";
}

const std::string bracketed = stylesheet("", "[<xsl:value-of select=\"/\"/>]");

// A script that a component running it would let create a file.
const std::string scripted = stylesheet(
    "<msxsl:script language=\"JScript\" implements-prefix=\"user\">function run() { "
    "new ActiveXObject(\"Scripting.FileSystemObject\").CreateTextFile(\"ran.txt\"); return \"ran\"; }"
    "</msxsl:script>\n",
    "[<xsl:value-of select=\"user:run()\"/>]");

// Valid as it stands, so that only the entity decides how it loads.
std::string entity_document(const std::string& system_id) {
  // With secret.txt holding "secret" and the bracketed stylesheet, an expanded entity would give
  // [[secret]]: the inner brackets come from this document, the outer ones from the stylesheet.
  return "<!DOCTYPE a [<!ELEMENT a ANY><!ENTITY e SYSTEM \"" + system_id + "\">]>\n<a>[&e;]</a>\n";
}

std::string nested(int depth) {
  // Opens all the levels before closing one, so depth is the real nesting: 100000 levels make
  // 700000 bytes, three to open and four to close each.
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

// What the double says where the worker would have let the component reach
// out (see tests/component_double/document_reading.h).
const char fetched[] = "would fetch";

}  // namespace

std::vector<AttackCase> attack_cases() {
  return {
      AttackCase{"ScriptThatWouldCreateAFile",
                 {{"a.xml", "<a>text</a>"}, {"s.xsl", scripted}},
                 {"a.xml", "s.xsl", "out.txt"}, "", "", {"[ran]"}, {"ran.txt"}},
      // The out-of-band attack: a local file's text in the output.
      AttackCase{"ExternalEntityThatReadsALocalFile",
                 {{"e.xml", entity_document("secret.txt")}, {"secret.txt", "secret"}, {"s.xsl", bracketed}},
                 {"e.xml", "s.xsl", "out.txt"}, "", "", {"secret", fetched}, {}},
      AttackCase{"ExternalEntityOverHttp",
                 {{"e.xml", entity_document("http://127.0.0.1:9/secret")}, {"s.xsl", bracketed}},
                 {"e.xml", "s.xsl", "out.txt"}, "", "", {fetched}, {}},
      // Windows would authenticate to the share with the user's credentials.
      AttackCase{"ExternalEntityOnAShare",
                 {{"e.xml", entity_document("\\\\127.0.0.1\\share\\secret.txt")}, {"s.xsl", bracketed}},
                 {"e.xml", "s.xsl", "out.txt"}, "", "", {fetched}, {}},
      AttackCase{"EntityOfAnExternalDtd",
                 {{"e.xml", "<!DOCTYPE a SYSTEM \"a.dtd\">\n<a>[&e;]</a>\n"},
                  {"a.dtd", "<!ELEMENT a ANY><!ENTITY e \"from the DTD\">"},
                  {"s.xsl", bracketed}},
                 {"e.xml", "s.xsl", "out.txt"}, "", "", {"from the DTD", fetched}, {}},
      // Neither validated nor its DTD fetched: the document loads as any other.
      AttackCase{"DoctypeThatWouldFailValidation",
                 {{"v.xml", "<!DOCTYPE a [<!ELEMENT a EMPTY>]>\n<a><b>text</b></a>\n"}, {"s.xsl", bracketed}},
                 {"v.xml", "s.xsl", "out.txt"}, "[text]\r\n", "", {}, {}},
      AttackCase{"XhtmlDoctypeThatWouldFetchItsDtd",
                 {{"x.xml", "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                            "\"http://127.0.0.1:9/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
                            "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head>"
                            "<body>page</body></html>\n"},
                  {"s.xsl", bracketed}},
                 {"x.xml", "s.xsl", "out.txt"}, "[tpage]\r\n", "", {}, {}},
      AttackCase{"DocumentNestedTooDeep",
                 {{"deep.xml", nested(100000)}, {"s.xsl", bracketed}},
                 {"deep.xml", "s.xsl", "out.txt"}, "", "deep.xml", {}, {}},
  };
}

void expect_harmless(const AttackCase& c) {
  test_support::TempDir work;
  for (const auto& [name, content] : c.files) test_support::write_file(work.path() / fs::u8path(name), content);
  std::vector<std::string> argv{test_support::beside_test("plendrow.exe").u8string()};
  argv.insert(argv.end(), c.paths.begin(), c.paths.end());
  auto result = test_support::run_process(argv, work.path().u8string());
  // Standard error is left unchecked: under Wine the component's own
  // libxslt prints its messages there.
  EXPECT_EQ(result.exit_code, 0) << result.err;
  fs::path output_file = work.path() / fs::u8path(c.paths.at(2));
  // A run that reports must leave no output file, so a missing one reads as empty text and the
  // searches below still work.
  std::string output = fs::exists(output_file) ? test_support::read_file(output_file) : std::string();
  if (!result.out.empty()) {
    // The first line feed has to be the last byte, which rules out both a second line and an
    // unfinished one.
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "not one line: " << result.out;
    EXPECT_FALSE(fs::exists(output_file)) << "reported, and wrote " << output;
  }
  if (!c.output.empty()) {
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(output, c.output);
  }
  if (!c.reported.empty()) {
    // rfind from position 0 can match only at the start; the added parenthesis makes the whole
    // path count, so a longer name that begins with deep.xml does not pass.
    EXPECT_EQ(result.out.rfind(c.reported + "(", 0), 0u) << result.out;
  }
  for (const std::string& text : c.never_in_output) {
    // Forbidden text could also reach the user through the report, for instance in a quoted piece
    // of the source, so both places are searched.
    EXPECT_EQ(result.out.find(text), std::string::npos) << result.out;
    EXPECT_EQ(output.find(text), std::string::npos) << output;
  }
  // The work directory is the run's current directory, so a script that ran and created ran.txt by
  // its relative name would have left it here.
  for (const std::string& name : c.never_made) EXPECT_FALSE(fs::exists(work.path() / fs::u8path(name))) << name;
  EXPECT_FALSE(fs::exists(work.path() / "plendrow.tmp"));
}

}  // namespace windows_attacks
