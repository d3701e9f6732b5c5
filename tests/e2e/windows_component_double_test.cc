// The built plendrow.exe and zemblat.exe against a double of the system's XML
// DOM component (tests/component_double), which this test's Wine prefix
// registers as "Microsoft.XMLDOM": the worker reaches it as it reaches the
// real one, by that ProgID. The double behaves as the component's
// documentation says and Wine's component does not: a failed transformNode
// sets the thread's error object and leaves parseError empty, reasons end in
// CR LF, transformNode's text declares UTF-16, and load() reads a URL.
//
// One table: the files of a run, the paths plendrow is given, and the report
// line it prints or the bytes of the output file it writes.
#include <windows.h>
#include <objbase.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "built_programs_win32.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

namespace {

const std::string names_xml = "<names><name>Zo\xC3\xAB</name><name>\xE6\x97\xA5\xE6\x9C\xAC</name>"
                              "<name>\xF0\x9F\x8C\x8D</name></names>";
// The string value of names_xml: two-, three- and four-byte characters, the
// last a surrogate pair in the component's UTF-16 text.
const std::string names_value = "Zo\xC3\xAB\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x8C\x8D";

// A stylesheet with the output method `method` whose root template is `body`,
// in the forms the double reads (see stand_in_transformation.h).
std::string stylesheet(const std::string& method, const std::string& body, const std::string& top = "") {
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
         "<xsl:output method=\"" + method + "\"/>\n" + top +
         "<xsl:template match=\"/\">" + body + "</xsl:template>\n</xsl:stylesheet>\n";
}

const std::string value_in_brackets = stylesheet("text", "[<xsl:value-of select=\"/\"/>]");

// What a run leaves: the report line it prints, or the output file's bytes.
struct Outcome {
  bool reported;
  std::string bytes;
};
Outcome report(std::string line) { return Outcome{true, std::move(line)}; }
Outcome output(std::string bytes) { return Outcome{false, std::move(bytes)}; }

struct ComponentCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // path in the work directory, content
  std::vector<std::string> paths;                          // source, stylesheet, output
  Outcome outcome;
};

void PrintTo(const ComponentCase& c, std::ostream* os) { *os << c.name; }

class ComponentDoubleTest : public testing::TestWithParam<ComponentCase> {
 protected:
  test_support::TempDir work_;
};

TEST(ComponentDoubleRegistration, MicrosoftXmlDomIsTheDoubleInThisPrefix) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  CLSID clsid;
  ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(L"Microsoft.XMLDOM", &clsid)));
  wchar_t text[40];
  ASSERT_GT(StringFromGUID2(clsid, text, 40), 0);
  EXPECT_STREQ(text, L"{9FC3B789-5454-485B-93D8-BC83323EB2E3}") << "see scripts/wine-env.sh";
  CoUninitialize();
}

TEST_P(ComponentDoubleTest, GivesTheReportLineOrTheOutputBytes) {
  const ComponentCase& c = GetParam();
  for (const auto& [name, content] : c.files) {
    fs::path path = work_.path() / fs::u8path(name);
    fs::create_directories(path.parent_path());
    write_file(path, content);
  }
  std::vector<std::string> argv{test_support::beside_test("plendrow.exe").u8string()};
  argv.insert(argv.end(), c.paths.begin(), c.paths.end());
  auto result = test_support::run_process(argv, work_.path().u8string());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  fs::path output_file = work_.path() / fs::u8path(c.paths.at(2));
  if (c.outcome.reported) {
    EXPECT_EQ(result.out, c.outcome.bytes);
    EXPECT_FALSE(fs::exists(output_file));
  } else {
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(read_file(output_file), c.outcome.bytes);
  }
  EXPECT_FALSE(fs::exists(work_.path() / "plendrow.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentDoubleTest,
    testing::Values(
        // A document that does not load: parseError's line and reason, whose
        // own CR LF does not make a second line.
        ComponentCase{"MalformedSource",
                      {{"bad.xml", "<a>\n<b/>\n<<c/>\n</a>\n"}, {"s.xsl", value_in_brackets}},
                      {"bad.xml", "s.xsl", "out.txt"},
                      report("bad.xml(3):A name was started with an invalid character.\r\n")},
        ComponentCase{"MissingStylesheet",
                      {{"names.xml", names_xml}},
                      {"names.xml", "gone.xsl", "out.txt"},
                      report("gone.xsl(0):The system cannot locate the object specified.\r\n")},
        // A stylesheet that the component finds wrong only when it
        // transforms: the reason is the error object's, on one line.
        ComponentCase{"StylesheetFailsToTransform",
                      {{"names.xml", names_xml}, {"s.xsl", stylesheet("text", "<xsl:broken/>")}},
                      {"names.xml", "s.xsl", "out.txt"},
                      report("s.xsl(0):Keyword xsl:broken may not be used in namespace "
                             "http://www.w3.org/1999/XSL/Transform.\r\n")},
        // A good transformation.
        ComponentCase{"TextResult",
                      {{"names.xml", names_xml}, {"s.xsl", value_in_brackets}},
                      {"names.xml", "s.xsl", "out.txt"},
                      output("[" + names_value + "]\r\n")},
        // The output is UTF-8, and where the component's text names its
        // encoding it says so: in an XML declaration that starts it, and in
        // meta elements. Nothing else changes.
        ComponentCase{"XmlDeclarationNamesUtf8",
                      {{"names.xml", names_xml}, {"s.xsl", stylesheet("xml", "<list><xsl:value-of select=\"/\"/></list>")}},
                      {"names.xml", "s.xsl", "out.xml"},
                      output("<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>" + names_value + "</list>\r\n")},
        ComponentCase{"HtmlMetaElementsNameUtf8",
                      {{"names.xml", names_xml},
                       {"s.xsl", stylesheet("html", "<html><head><meta charset=\"utf-16\"><title>t</title></head>"
                                                    "<body><xsl:value-of select=\"/\"/></body></html>")}},
                      {"names.xml", "s.xsl", "out.html"},
                      output("<html><head><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
                             "<meta charset=\"UTF-8\"><title>t</title></head><body>" + names_value +
                             "</body></html>\r\n")},
        ComponentCase{"DeclarationKeepsItsOwnQuotesAndPseudoAttributes",
                      {{"names.xml", names_xml},
                       {"s.xsl", stylesheet("text", "<?xml version='1.0' encoding='utf-16' standalone='yes'?><a/>")}},
                      {"names.xml", "s.xsl", "out.xml"},
                      output("<?xml version='1.0' encoding='UTF-8' standalone='yes'?><a/>\r\n")},
        ComponentCase{"LabelsAnywhereElseStay",
                      {{"names.xml", names_xml},
                       {"s.xsl", stylesheet("text", " encoding=\"UTF-16\" <p>charset=UTF-16</p> <metadata "
                                                    "charset=UTF-16> <?xml version=\"1.0\" encoding=\"UTF-16\"?>")}},
                      {"names.xml", "s.xsl", "out.txt"},
                      output(" encoding=\"UTF-16\" <p>charset=UTF-16</p> <metadata charset=UTF-16> "
                             "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n")}),
    [](const testing::TestParamInfo<ComponentCase>& info) { return std::string(info.param.name); });

}  // namespace
