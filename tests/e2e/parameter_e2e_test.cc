// Stylesheet parameters through the built plendrow and zemblat: the shared
// table of parameter_cases.h, each row byte for byte what xsltproc writes
// with --stringparam, followed by CR LF.
#include <filesystem>

#include <gtest/gtest.h>

#include "parameter_cases.h"
#include "stylesheet_text.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using parameter_cases::ParameterCase;
using test_support::read_file;
using test_support::run_process;
using test_support::write_file;

namespace {

// xsltproc's --stringparam cannot take a value holding both kinds of quote;
// its --param then gives the same string as an XPath concat() of pieces
// each quoted with the kind it does not hold.
std::vector<std::string> xsltproc_setting(const std::string& name, const std::string& value) {
  if (value.find('"') == std::string::npos || value.find('\'') == std::string::npos)
    return {"--stringparam", name, value};
  std::string expression = "concat(''";
  std::size_t start = 0;
  while (start < value.size()) {
    char quote = value[start] == '"' ? '\'' : '"';
    std::size_t end = value.find(quote == '"' ? '"' : '\'', start);
    if (end == std::string::npos) end = value.size();
    expression += std::string(", ") + quote + value.substr(start, end - start) + quote;
    start = end;
  }
  return {"--param", name, expression + ")"};
}

class ParameterRun : public testing::Test {
 protected:
  test_support::ProcessResult plendrow(const std::string& style, const std::vector<std::string>& arguments,
                                       const std::string& output = "out.txt") {
    std::vector<std::string> argv{PLENDROW_PATH, "d.xml", style, output};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_process(argv, work_.path().string());
  }

  /// What xsltproc writes for the same parameters, as --stringparam gives them.
  std::string xsltproc(const std::string& style, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"xsltproc", "--nonet"};
    for (const std::string& argument : arguments) {
      std::size_t equals = argument.find('=');
      if (equals == std::string::npos) continue;
      for (std::string& word : xsltproc_setting(argument.substr(0, equals), argument.substr(equals + 1)))
        argv.push_back(std::move(word));
    }
    argv.push_back(style);
    argv.push_back("d.xml");
    auto result = run_process(argv, work_.path().string());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }

  void write(const std::string& name, const std::string& content) { write_file(work_.path() / name, content); }
  std::string read(const std::string& name) { return read_file(work_.path() / name); }

  test_support::TempDir work_;
};

class ParameterTest : public ParameterRun, public testing::WithParamInterface<ParameterCase> {};

TEST_P(ParameterTest, SetsTheDeclaredParametersAsXsltprocStringparamDoes) {
  const ParameterCase& c = GetParam();
  write("d.xml", "<d/>");
  write("s.xsl", parameter_cases::stylesheet(c.declared));
  auto result = plendrow("s.xsl", c.arguments);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  std::string written = read("out.txt");
  EXPECT_EQ(written, parameter_cases::expected_text(c) + "\r\n");
  EXPECT_EQ(written, xsltproc("s.xsl", c.arguments) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ParameterTest, testing::ValuesIn(parameter_cases::cases()),
                         [](const testing::TestParamInfo<ParameterCase>& info) {
                           return std::string(info.param.name);
                         });

// A name with a prefix takes its namespace from the stylesheet's document
// element, as in xsltproc; a prefix bound nowhere fails the run there too.
TEST_F(ParameterRun, PrefixedNameIsResolvedAgainstTheStylesheet) {
  write("d.xml", "<d/>");
  write("s.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                 "xmlns:my=\"urn:my\">\n<xsl:output method=\"text\"/>\n<xsl:param name=\"my:title\" select=\"'-'\"/>\n"
                 "<xsl:template match=\"/\"><xsl:value-of select=\"$my:title\"/></xsl:template>\n</xsl:stylesheet>\n");
  auto result = plendrow("s.xsl", {"my:title=mine"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read("out.txt"), "mine\r\n");
  EXPECT_EQ(read("out.txt"), xsltproc("s.xsl", {"my:title=mine"}) + "\r\n");

  write("out.txt", "earlier\r\n");
  result = plendrow("s.xsl", {"their:title=x"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "s.xsl(0):user param : no namespace bound to prefix their\n");
  EXPECT_EQ(read("out.txt"), "earlier\r\n");
}

// Names that are one parameter only once the stylesheet's prefixes resolve
// them have no one value, as a name given twice has none: the worker finds
// them once it has read the stylesheet and refuses the run as the front end
// refuses a plain repeat, status 1 and the message on standard error, with
// the output untouched. xsltproc, given --stringparam a:q 1 --stringparam
// b:q 2, prints "Global parameter q already defined" (twice), writes no
// result and ends with status 11 ("xsltRunStylesheet : run failed" with -o).
TEST_F(ParameterRun, NamesThatAreOneOnceTheirPrefixesResolveStopTheRun) {
  write("d.xml", "<d/>");
  write("s.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                 "xmlns:a=\"urn:x\" xmlns:b=\"urn:x\" xmlns:c=\"urn:y\">\n<xsl:output method=\"text\"/>\n"
                 "<xsl:param name=\"a:q\" select=\"'-'\"/>\n<xsl:param name=\"c:q\" select=\"'-'\"/>\n"
                 "<xsl:param name=\"q\" select=\"'-'\"/>\n<xsl:template match=\"/\">"
                 "<xsl:value-of select=\"concat($a:q, '|', $c:q, '|', $q)\"/></xsl:template>\n</xsl:stylesheet>\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string refusal;  // standard error; "" for a run that writes `written`
    std::string written;
  };
  const Case cases[] = {
      {{"a:q=1", "b:q=2"}, "can't use b:q=2: the parameter b:q is already set as a:q\n", ""},
      {{"b:q=1", "c:q=x", "a:q=2"}, "can't use a:q=2: the parameter a:q is already set as b:q\n", ""},
      {{"{urn:x}q=1", "b:q=2"}, "can't use b:q=2: the parameter b:q is already set as {urn:x}q\n", ""},
      // Other namespaces, or none, are other parameters.
      {{"a:q=1", "c:q=2", "q=3"}, "", "1|2|3\r\n"},
      {{"{}q=1", "q=2"}, "", "-|-|2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    write("out.txt", "earlier\r\n");
    auto result = plendrow("s.xsl", c.arguments);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.refusal);
    EXPECT_EQ(result.exit_code, c.refusal.empty() ? 0 : 1);
    EXPECT_EQ(read("out.txt"), c.refusal.empty() ? c.written : "earlier\r\n");
    std::vector<std::string> argv{"xsltproc", "--nonet", "-o", "oracle.txt"};
    for (const std::string& argument : c.arguments) {
      std::size_t equals = argument.find('=');
      argv.insert(argv.end(), {"--stringparam", argument.substr(0, equals), argument.substr(equals + 1)});
    }
    argv.insert(argv.end(), {"s.xsl", "d.xml"});
    auto oracle = run_process(argv, work_.path().string());
    if (c.refusal.empty()) {
      EXPECT_EQ(oracle.exit_code, 0) << oracle.err;
      EXPECT_EQ(read("oracle.txt") + "\r\n", c.written);
    } else {
      EXPECT_EQ(oracle.exit_code, 11) << oracle.err;
      EXPECT_NE(oracle.err.find("Global parameter q already defined"), std::string::npos) << oracle.err;
      EXPECT_FALSE(fs::exists(work_.path() / "oracle.txt"));
    }
    fs::remove(work_.path() / "oracle.txt");
  }
  // The worker on its own says the same, and leaves its report file empty.
  write("out.txt", "earlier\r\n");
  auto alone = run_process({ZEMBLAT_PATH, "d.xml", "s.xsl", "out.txt", "a:q=1", "b:q=2"}, work_.path().string());
  EXPECT_EQ(alone.exit_code, 2);
  EXPECT_EQ(alone.out, "");
  EXPECT_EQ(alone.err, "can't use b:q=2: the parameter b:q is already set as a:q\n");
  EXPECT_EQ(read("plendrow.tmp"), "");
  EXPECT_EQ(read("out.txt"), "earlier\r\n");
}

// docbook-xsl's HTML stylesheet, driven by its parameters as its users'
// tools drive it.
TEST_F(ParameterRun, DocBookRefentryRendersAsXsltprocRendersIt) {
  const std::string docbook_html = "/usr/share/xml/docbook/stylesheet/docbook-xsl/html/docbook.xsl";
  write("d.xml",
        "<refentry id=\"tool\"><refmeta><refentrytitle>tool</refentrytitle><manvolnum>1</manvolnum></refmeta>"
        "<refnamediv><refname>tool</refname><refpurpose>does \"things\" &amp; more</refpurpose></refnamediv>"
        "<refsynopsisdiv><cmdsynopsis><command>tool</command><arg>name=value</arg></cmdsynopsis></refsynopsisdiv>"
        "<refsect1><title>Description</title><para>Caf\xC3\xA9 <emphasis>works</emphasis>.</para></refsect1>"
        "</refentry>\n");
  const std::vector<std::string> settings{"html.stylesheet=style.css", "generate.toc=", "refentry.generate.name=1",
                                          "html.stylesheet.type=text/css", "citerefentry.link=0"};
  auto result = plendrow(docbook_html, settings, "tool.html");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  std::string written = read("tool.html");
  EXPECT_NE(written.find("href=\"style.css\""), std::string::npos) << written;
  EXPECT_EQ(written, xsltproc(docbook_html, settings) + "\r\n");
}

}  // namespace
