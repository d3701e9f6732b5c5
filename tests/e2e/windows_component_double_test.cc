// The built plendrow.exe and zemblat.exe against a double of the system's XML
// DOM component (tests/component_double), which this test's Wine prefix
// registers as "Microsoft.XMLDOM": the worker reaches it as it reaches the
// real one, by that ProgID. The double behaves as the component's
// documentation says and Wine's component does not: a failed transformNode
// sets the thread's error object and leaves parseError empty, reasons end in
// CR LF, transformNode's text declares UTF-16, and load() reads a URL.
//
// One table (see windows_component_cases.h): the rows whose outcome is the
// double's own, and those that any component gives alike.
#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "windows_component_cases.h"

namespace {

using windows_cases::ComponentCase;
using windows_cases::names_value;
using windows_cases::names_xml;
using windows_cases::odd_directory;
using windows_cases::output;
using windows_cases::report;
using windows_cases::stylesheet;

TEST(ComponentDoubleRegistration, TheWorkersProgIdsNameTheDoubleInThisPrefix) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  struct Registration {
    const wchar_t* progid;
    const wchar_t* clsid;
  };
  for (const Registration& r : {Registration{L"Microsoft.XMLDOM", L"{9FC3B789-5454-485B-93D8-BC83323EB2E3}"},
                                Registration{L"Msxml2.FreeThreadedDOMDocument",
                                             L"{4C4D4C0E-7D3A-4F7B-9A35-0E5B1F6F2A61}"},
                                Registration{L"Msxml2.XSLTemplate", L"{B0F3E1D2-51C4-4E8A-8F0D-6A2C9D7E4B13}"}}) {
    CLSID clsid;
    ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(r.progid, &clsid)));
    wchar_t text[40];
    ASSERT_GT(StringFromGUID2(clsid, text, 40), 0);
    EXPECT_STREQ(text, r.clsid) << "see scripts/wine-env.sh";
  }
  CoUninitialize();
}

std::vector<ComponentCase> cases() {
  // The double's transformation keeps a template's text as it stands, so a
  // stylesheet can make it return any text.
  std::vector<ComponentCase> rows{
      // A document that does not load: parseError's line and reason, whose
      // own CR LF makes no second line.
      ComponentCase{"MalformedSource",
                    {{"bad.xml", "<a>\n<b/>\n<<c/>\n</a>\n"}, {"s.xsl", stylesheet("text", "x")}},
                    {"bad.xml", "s.xsl", "out.txt"},
                    report("bad.xml(3):A name was started with an invalid character.\r\n")},
      ComponentCase{"MissingStylesheet",
                    {{"names.xml", names_xml}},
                    {"names.xml", "gone.xsl", "out.txt"},
                    report("gone.xsl(0):The system cannot locate the object specified.\r\n")},
      // A stylesheet that the component finds wrong only when it transforms:
      // the reason is the error object's, on one line.
      ComponentCase{"StylesheetFailsToTransform",
                    {{"names.xml", names_xml}, {"s.xsl", stylesheet("text", "<xsl:broken/>")}},
                    {"names.xml", "s.xsl", "out.txt"},
                    report("s.xsl(0):Keyword xsl:broken may not be used in namespace "
                           "http://www.w3.org/1999/XSL/Transform.\r\n")},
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
                           "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n")},
      // Wine's component leaves a relative document() empty.
      ComponentCase{"DocumentsResolveBesideTheStylesheet",
                    {{"names.xml", names_xml},
                     {odd_directory + "s.xsl",
                      stylesheet("text", "<xsl:value-of select=\"document('data.xml')\"/>|"
                                         "<xsl:value-of select=\"document('sub/more.xml')\"/>")},
                     {odd_directory + "data.xml", "<d>data</d>"},
                     {odd_directory + "sub\\more.xml", "<d>more</d>"}},
                    {"names.xml", odd_directory + "s.xsl", "out.txt"},
                    output("data|more\r\n")},
      // With parameters the stylesheet is a free-threaded document, which
      // reports a failed load as the other documents do.
      ComponentCase{"MissingStylesheetWithParameters",
                    {{"names.xml", names_xml}},
                    {"names.xml", "gone.xsl", "out.txt", "title=x"},
                    report("gone.xsl(0):The system cannot locate the object specified.\r\n")},
      // With parameters the template compiles the stylesheet, and says why
      // it does not through the error object.
      ComponentCase{"StylesheetFailsToCompileWithParameters",
                    {{"names.xml", names_xml}, {"s.xsl", stylesheet("text", "<xsl:broken/>")}},
                    {"names.xml", "s.xsl", "out.txt", "title=x"},
                    report("s.xsl(0):Keyword xsl:broken may not be used in namespace "
                           "http://www.w3.org/1999/XSL/Transform.\r\n")},
      ComponentCase{"UndeclaredParameterInTheStylesheetFailsToTransform",
                    {{"names.xml", names_xml}, {"s.xsl", stylesheet("text", "<xsl:value-of select=\"$title\"/>")}},
                    {"names.xml", "s.xsl", "out.txt", "title=x"},
                    report("s.xsl(0):Reference to undeclared variable or parameter 'title'.\r\n")},
      // The processor's text declares UTF-16 as transformNode's does.
      ComponentCase{"ProcessorResultNamesUtf8",
                    {{"names.xml", names_xml},
                     {"s.xsl", stylesheet("xml", "<t><xsl:value-of select=\"$title\"/></t>",
                                          "<xsl:param name=\"title\"/>\n")}},
                    {"names.xml", "s.xsl", "out.xml", "title=Zo\xC3\xAB"},
                    output("<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>Zo\xC3\xAB</t>\r\n")},
  };
  for (ComponentCase& row : windows_cases::cases_for_any_component()) rows.push_back(std::move(row));
  return rows;
}

class ComponentDoubleTest : public testing::TestWithParam<ComponentCase> {};

TEST_P(ComponentDoubleTest, GivesTheReportLineOrTheOutputBytes) { windows_cases::expect_outcome(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, ComponentDoubleTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<ComponentCase>& info) {
                           return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Parameters, ComponentDoubleTest, testing::ValuesIn(windows_cases::parameter_rows()),
                         [](const testing::TestParamInfo<ComponentCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
