/*
 * Builds the parameter rows and, from one row, both the stylesheet to run and the text that run
 * should give. The stylesheet and the expected text walk the declared names in the same order with
 * the same separators, so a change to the format of one must be made in the other. Nothing here
 * runs a program or keeps state between calls.
 */
#include "parameter_cases.h"

namespace parameter_cases {

namespace {

// Twenty parameters on one run, each set to a value of its own.
ParameterCase twenty_parameters() {
  ParameterCase c{"TwentyParameters", {}, {}, {}};
  for (int i = 1; i <= 20; ++i) {
    // Padding to two digits gives p01 to p20, so no name is the beginning of another, as p1 would
    // be of p10.
    std::string name = std::string("p") + (i < 10 ? "0" : "") + std::to_string(i);
    c.declared.push_back(name);
    c.arguments.push_back(name + "=value " + std::to_string(i));
    c.values.push_back("value " + std::to_string(i));
  }
  return c;
}

}  // namespace

std::vector<ParameterCase> cases() {
  // Values follow the declared order, not that of the arguments: "other=2", "title=1" with title
  // declared first gives {"1", "2"}. A parameter left unset is expected as "-".
  return {
      ParameterCase{"PlainValue", {"title"}, {"title=Hello"}, {"Hello"}},
      ParameterCase{"EmptyValue", {"title"}, {"title="}, {""}},
      ParameterCase{"EqualsSignsInTheValue", {"title"}, {"title=a=b==c="}, {"a=b==c="}},
      ParameterCase{"SingleQuote", {"title"}, {"title=it's"}, {"it's"}},
      ParameterCase{"DoubleQuotes", {"title"}, {"title=say \"hi\""}, {"say \"hi\""}},
      ParameterCase{"BothQuotes", {"title"}, {"title=it's \"both\""}, {"it's \"both\""}},
      ParameterCase{"BlanksAndTab", {"title"}, {"title= two  blanks\tand a tab "}, {" two  blanks\tand a tab "}},
      // What a Windows command line quotes and escapes.
      ParameterCase{"BackslashesAndQuotes",
                    {"title"},
                    {"title=C:\\dir\\ \"q\\\" \\\\\""},
                    {"C:\\dir\\ \"q\\\" \\\\\""}},
      ParameterCase{"NonAsciiCharacters",
                    {"title"},
                    {"title=Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8C\x8D"},
                    {"Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8C\x8D"}},
      // A string, never an expression.
      ParameterCase{"ValuesThatLookLikeXPath",
                    {"title", "other"},
                    {"title=concat($other, '!')", "other=/*[1] | 1+1"},
                    {"concat($other, '!')", "/*[1] | 1+1"}},
      ParameterCase{"UndeclaredNameChangesNothing", {"title"}, {"nothing=x"}, {"-"}},
      ParameterCase{"EmptyNameChangesNothing", {"title"}, {"=x"}, {"-"}},
      ParameterCase{"ArgumentsWithoutEqualsSignAreIgnored", {"title", "other"}, {"loose", "title=set", "other"}, {"set", "-"}},
      ParameterCase{"ParametersInAnyOrder", {"title", "other"}, {"other=2", "title=1"}, {"1", "2"}},
      twenty_parameters(),
  };
}

std::string stylesheet(const std::vector<std::string>& declared) {
  std::string text = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                     "<xsl:output method=\"text\"/>\n";
  // The inner quotes make the default an XPath string; a bare - would not be a valid expression.
  // Names go in unescaped, so they must be valid XML names.
  for (const std::string& name : declared) text += "<xsl:param name=\"" + name + "\" select=\"'-'\"/>\n";
  text += "<xsl:template match=\"/\">";
  for (std::size_t i = 0; i < declared.size(); ++i) {
    if (i > 0) text += "|";
    text += declared[i] + "=[<xsl:value-of select=\"$" + declared[i] + "\"/>]";
  }
  return text + "</xsl:template>\n</xsl:stylesheet>\n";
}

std::string expected_text(const ParameterCase& c) {
  std::string text;
  for (std::size_t i = 0; i < c.declared.size(); ++i) {
    if (i > 0) text += "|";
    // at() throws if a row has fewer values than declared names; surplus values go unnoticed.
    text += c.declared[i] + "=[" + c.values.at(i) + "]";
  }
  return text;
}

}  // namespace parameter_cases
