// The built plendrow.exe and zemblat.exe against a double of the system's XML
// DOM component (tests/component_double), which this test's Wine prefix
// registers as "Microsoft.XMLDOM": the worker reaches it as it reaches the
// real one, by that ProgID. The double behaves as the component's
// documentation says and Wine's component does not: a failed transformNode
// sets the thread's error object and leaves parseError empty, reasons end in
// CR LF, transformNode's text declares UTF-16, and load() reads a URL; it
// also has the version-3 defaults that the worker must override, which
// Wine's component cannot show (it runs no scripts).
//
// One table (see windows_component_cases.h): the rows whose outcome is the
// double's own, and those that any component gives alike; then the hostile
// inputs that the suite against the system's component runs too.
#include <windows.h>
#include <objbase.h>
#include <msxml2.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "built_programs_win32.h"
#include "com/interface_ids.h"
#include "temp_dir.h"
#include "windows_attack_cases.h"
#include "windows_component_cases.h"

namespace {

using windows_cases::ComponentCase;
using windows_cases::names_value;
using windows_cases::named_template;
using windows_cases::names_xml;
using windows_cases::odd_directory;
using windows_cases::output;
using windows_cases::report;
using windows_cases::report_starting;
using windows_cases::stylesheet;
using worker::engine::xml_dom_document2_iid;

std::vector<ComponentCase> safety_cases();
std::string script_element();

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

// The double left as it is created does what the component's version 3
// does with its defaults, which is what the worker's settings prevent: runs
// the stylesheet's script, reads an external entity, and validates.
// Whether the document at `path` loads; if not, why, in the double's words.
testing::AssertionResult load(IXMLDOMDocument2* document, const std::filesystem::path& path) {
  VARIANT source;
  VariantInit(&source);
  V_VT(&source) = VT_BSTR;
  V_BSTR(&source) = SysAllocString(path.wstring().c_str());
  VARIANT_BOOL loaded = VARIANT_FALSE;
  HRESULT hr = document->load(source, &loaded);
  VariantClear(&source);
  if (SUCCEEDED(hr) && loaded != VARIANT_FALSE) return testing::AssertionSuccess();
  IXMLDOMParseError* error = nullptr;
  BSTR reason = nullptr;
  if (SUCCEEDED(document->get_parseError(&error))) error->get_reason(&reason);
  std::wstring why(reason, SysStringLen(reason));
  SysFreeString(reason);
  if (error != nullptr) error->Release();
  return testing::AssertionFailure() << "not loaded: " << std::string(why.begin(), why.end());
}

class ComponentDoubleDefaults : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    GetCurrentDirectoryW(MAX_PATH, previous_directory_);
    SetCurrentDirectoryW(work_.path().wstring().c_str());
  }
  void TearDown() override {
    for (IXMLDOMDocument2* document : made_) document->Release();
    SetCurrentDirectoryW(previous_directory_);
    CoUninitialize();
  }

  IXMLDOMDocument2* create() {
    CLSID clsid;
    IXMLDOMDocument2* document = nullptr;
    if (FAILED(CLSIDFromProgID(L"Microsoft.XMLDOM", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, xml_dom_document2_iid,
                                reinterpret_cast<void**>(&document))))
      return nullptr;
    made_.push_back(document);
    return document;
  }

  test_support::TempDir work_;
  std::vector<IXMLDOMDocument2*> made_;
  wchar_t previous_directory_[MAX_PATH] = {};
};

TEST_F(ComponentDoubleDefaults, AreTheComponentsOwn) {
  IXMLDOMDocument2* document = create();
  ASSERT_NE(document, nullptr);
  struct Default {
    const wchar_t* name;
    VARTYPE type;
    long value;
  };
  // Each as its documentation page gives it for MSXML 3.0.
  for (const Default& d : {Default{L"AllowXsltScript", VT_BOOL, VARIANT_TRUE},        // "AllowXsltScript Property"
                           Default{L"ResolveExternals", VT_BOOL, VARIANT_TRUE},       // "resolveExternals Property"
                           Default{L"ValidateOnParse", VT_BOOL, VARIANT_TRUE},        // "validateOnParse Property"
                           Default{L"AllowDocumentFunction", VT_BOOL, VARIANT_TRUE},  // "AllowDocumentFunction Property"
                           Default{L"ProhibitDTD", VT_BOOL, VARIANT_FALSE},           // "ProhibitDTD Property"
                           Default{L"MaxElementDepth", VT_I4, 0},                     // "MaxElementDepth Property"
                           Default{L"MaxXMLSize", VT_I4, 0}}) {                       // "MaxXMLSize Property"
    SCOPED_TRACE(std::string(d.name, d.name + std::wcslen(d.name)));
    BSTR name = SysAllocString(d.name);
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(document->getProperty(name, &value), S_OK);
    EXPECT_EQ(V_VT(&value), d.type);
    EXPECT_EQ(d.type == VT_BOOL ? V_BOOL(&value) : V_I4(&value), d.value);
    SysFreeString(name);
  }
  BSTR unknown = SysAllocString(L"NoSuchProperty");
  VARIANT value;
  VariantInit(&value);
  EXPECT_EQ(document->setProperty(unknown, value), E_FAIL);
  SysFreeString(unknown);
}

TEST_F(ComponentDoubleDefaults, RunScriptsReadExternalEntitiesAndValidate) {
  test_support::write_file(work_.path() / "secret.txt", "secret");
  test_support::write_file(work_.path() / "e.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM \"secret.txt\">]>\n<a>&e;</a>");
  test_support::write_file(work_.path() / "s.xsl",
                           stylesheet("text", "<xsl:value-of select=\"/\"/>|<xsl:value-of select=\"user:run()\"/>",
                                      script_element()));
  test_support::write_file(work_.path() / "v.xml", "<!DOCTYPE a [<!ELEMENT a EMPTY>]>\n<a><b/></a>");
  IXMLDOMDocument2* source = create();
  IXMLDOMDocument2* style = create();
  ASSERT_TRUE(source != nullptr && style != nullptr);
  source->put_validateOnParse(VARIANT_FALSE);  // e.xml declares no elements
  ASSERT_TRUE(load(source, work_.path() / "e.xml"));
  ASSERT_TRUE(load(style, work_.path() / "s.xsl"));
  IXMLDOMNode* node = nullptr;
  ASSERT_EQ(style->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(&node)), S_OK);
  BSTR result = nullptr;
  EXPECT_EQ(source->transformNode(node, &result), S_OK);
  node->Release();
  EXPECT_EQ(std::wstring(result, SysStringLen(result)), L"secret|ran");
  SysFreeString(result);
  EXPECT_TRUE(std::filesystem::exists(work_.path() / "ran.txt")) << "the script did not run";

  IXMLDOMDocument2* validated = create();
  ASSERT_NE(validated, nullptr);
  EXPECT_FALSE(load(validated, work_.path() / "v.xml")) << "not validated";
}

// The description of the thread's error object, which a failed call of the
// double sets.
std::string error_description() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return "(no error object)";
  BSTR text = nullptr;
  info->GetDescription(&text);
  info->Release();
  std::wstring wide(text, SysStringLen(text));
  SysFreeString(text);
  return std::string(wide.begin(), wide.end());
}

void set(IXMLDOMDocument2* document, const wchar_t* name, VARIANT value) {
  BSTR property = SysAllocString(name);
  EXPECT_EQ(document->setProperty(property, value), S_OK);
  SysFreeString(property);
}

VARIANT flag(bool on) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_BOOL;
  V_BOOL(&value) = on ? VARIANT_TRUE : VARIANT_FALSE;
  return value;
}

VARIANT number(long n) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_I4;
  V_I4(&value) = n;
  return value;
}

// What the double does once a setting leaves its default, as the
// setting's page says the component does.
class ComponentDoubleSettings : public ComponentDoubleDefaults {
 protected:
  // Transforms a.xml by s.xsl, whose document `configure` sets up before
  // its load: the result, or "failed: " and the error object's reason.
  std::string transformed(void (*configure)(IXMLDOMDocument2*)) {
    IXMLDOMDocument2* source = create();
    IXMLDOMDocument2* style = create();
    if (source == nullptr || style == nullptr) return "no documents";
    configure(style);
    if (!load(source, work_.path() / "a.xml") || !load(style, work_.path() / "s.xsl")) return "not loaded";
    IXMLDOMNode* node = nullptr;
    if (style->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(&node)) != S_OK) return "no node";
    BSTR result = nullptr;
    HRESULT hr = source->transformNode(node, &result);
    node->Release();
    if (FAILED(hr)) return "failed: " + error_description();
    std::wstring text(result, SysStringLen(result));
    SysFreeString(result);
    return std::string(text.begin(), text.end());
  }
};

// "resolveExternals Property": false leaves a stylesheet's imports and
// includes unread, and the stylesheet that needs them fails.
TEST_F(ComponentDoubleSettings, StylesheetWithoutResolveExternalsFailsOnItsModules) {
  test_support::write_file(work_.path() / "a.xml", "<a/>");
  test_support::write_file(work_.path() / "m.xsl", named_template("m", "module"));
  for (const char* element : {"xsl:include", "xsl:import"}) {
    SCOPED_TRACE(element);
    test_support::write_file(work_.path() / "s.xsl",
                             stylesheet("text", "<xsl:call-template name=\"m\"/>",
                                        std::string("<") + element + " href=\"m.xsl\"/>\n"));
    EXPECT_EQ(transformed([](IXMLDOMDocument2*) {}), "module");
    std::string failed = transformed([](IXMLDOMDocument2* style) { style->put_resolveExternals(VARIANT_FALSE); });
    EXPECT_EQ(failed.rfind("failed: The stylesheet's module '", 0), 0u) << failed;
    EXPECT_NE(failed.find("m.xsl' is not read: resolveExternals is false."), std::string::npos) << failed;
  }
}

// "AllowDocumentFunction Property": false makes a call of document() an
// access-denied error.
TEST_F(ComponentDoubleSettings, DocumentFunctionDisallowedFails) {
  test_support::write_file(work_.path() / "a.xml", "<a/>");
  test_support::write_file(work_.path() / "d.xml", "<d>data</d>");
  test_support::write_file(work_.path() / "s.xsl", stylesheet("text", "<xsl:value-of select=\"document('d.xml')\"/>"));
  EXPECT_EQ(transformed([](IXMLDOMDocument2*) {}), "data");
  EXPECT_EQ(transformed([](IXMLDOMDocument2* style) { set(style, L"AllowDocumentFunction", flag(false)); }),
            "failed: Access is denied.\r\n");
}

// "ProhibitDTD Property": true refuses every DTD, an internal subset too,
// which is why the worker leaves it false.
TEST_F(ComponentDoubleSettings, ProhibitedDtdRefusesAnInternalSubset) {
  test_support::write_file(work_.path() / "e.xml", "<!DOCTYPE a [<!ENTITY e \"inner\">]>\n<a>&e;</a>");
  IXMLDOMDocument2* allowed = create();
  IXMLDOMDocument2* prohibited = create();
  ASSERT_TRUE(allowed != nullptr && prohibited != nullptr);
  allowed->put_validateOnParse(VARIANT_FALSE);
  prohibited->put_validateOnParse(VARIANT_FALSE);
  set(prohibited, L"ProhibitDTD", flag(true));
  EXPECT_TRUE(load(allowed, work_.path() / "e.xml"));
  testing::AssertionResult refused = load(prohibited, work_.path() / "e.xml");
  ASSERT_FALSE(refused);
  EXPECT_STREQ(refused.message(), "not loaded: Invalid at the top level of the document.\r\n");
}

// "MaxXMLSize Property" (and "max-xml-size Property", its SAX counterpart):
// the bound, in blocks of 1024 characters, counts what is read, an entity
// once however often it is used, so a small document whose entities expand
// a thousandfold stays within it.
TEST_F(ComponentDoubleSettings, MaxXmlSizeCountsWhatIsReadNotWhatEntitiesExpandTo) {
  std::string hundred(100, 'x');
  std::string references;
  for (int i = 0; i < 1000; ++i) references += "&e;";
  test_support::write_file(work_.path() / "entity.txt", hundred);
  test_support::write_file(work_.path() / "small.xml",
                           "<!DOCTYPE a [<!ENTITY e SYSTEM \"entity.txt\">]>\n<a>" + references + "</a>");
  test_support::write_file(work_.path() / "large.xml", "<a>" + std::string(5000, 'y') + "</a>");
  IXMLDOMDocument2* document = create();
  ASSERT_NE(document, nullptr);
  document->put_validateOnParse(VARIANT_FALSE);
  set(document, L"MaxXMLSize", number(4));
  EXPECT_TRUE(load(document, work_.path() / "small.xml")) << "3 KB read, 100 KB expanded";
  testing::AssertionResult refused = load(document, work_.path() / "large.xml");
  ASSERT_FALSE(refused) << "5 KB read";
  EXPECT_STREQ(refused.message(), "not loaded: The document is larger than MaxXMLSize allows.\r\n");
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
  for (ComponentCase& row : safety_cases()) rows.push_back(std::move(row));
  return rows;
}

// What the worker sets on both documents before it loads them, and what
// the double, whose defaults are those of the component's version 3, then
// does: no script, no external DTD or entity, no validation, a bounded
// depth; and an output that a failed replacement never loses.
std::string nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  text += "x";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

std::string script_element() {
  return "<msxsl:script language=\"JScript\" implements-prefix=\"user\">function run() { "
         "new ActiveXObject(\"Scripting.FileSystemObject\").CreateTextFile(\"ran.txt\"); "
         "return \"ran\"; }</msxsl:script>\n";
}

std::string script_stylesheet(bool called) {
  return stylesheet("text", called ? "[<xsl:value-of select=\"user:run()\"/>]" : "[no call]", script_element());
}

// A stylesheet that makes the worker's ReplaceFileW fail as `fault` says
// (see tests/component_double/replace_file_fault.h), and gives "[new]".
std::string failing_replacement(const std::string& fault) {
  return "<?double-replace-file " + fault + "?>\n" + stylesheet("text", "[new]");
}

// A run over an earlier out.txt whose ReplaceFileW fails as `fault` says.
ComponentCase replacement(const char* name, const std::string& fault, windows_cases::Outcome outcome,
                          std::vector<windows_cases::LeftFile> left = {}) {
  return ComponentCase{name,
                       {{"a.xml", "<a/>"}, {"out.txt", "earlier\r\n"}, {"s.xsl", failing_replacement(fault)}},
                       {"a.xml", "s.xsl", "out.txt"},
                       std::move(outcome),
                       {},
                       std::move(left)};
}

// The source is kept to its own text; the stylesheet reads its modules.
const std::string source_settings =
    "async=false resolveExternals=false validateOnParse=false MaxElementDepth=256";
const std::string style_settings =
    "async=false resolveExternals=true validateOnParse=false MaxElementDepth=256 AllowXsltScript=false";

// A stylesheet that calls a template of each module it names in `top`.
std::string calling_modules(const std::string& top) {
  return stylesheet("text", "<xsl:call-template name=\"included\"/>|<xsl:call-template name=\"imported\"/>", top);
}

// A stylesheet with modules, its run, and what it gives: the modules
// beside it and in sub\.
ComponentCase with_modules(const char* name, const std::string& top, std::vector<std::string> paths) {
  return ComponentCase{name,
                       {{"a.xml", "<a/>"},
                        {"s.xsl", calling_modules(top)},
                        {"imported.xsl", named_template("imported", "imp")},
                        {"sub\\included.xsl", named_template("included", "inc")}},
                       std::move(paths),
                       output("inc|imp\r\n")};
}

std::vector<ComponentCase> safety_cases() {
  const std::string bracketed = stylesheet("text", "[<xsl:value-of select=\"/\"/>]");
  const std::string s = "s.xsl";
  const std::string relative = "<xsl:include href=\"sub/included.xsl\"/>\n<xsl:import href=\"imported.xsl\"/>\n";
  const std::string& work = windows_cases::work_directory;
  const std::string absolute = "<xsl:include href=\"" + work + "\\sub\\included.xsl\"/>\n<xsl:import href=\"file:///" +
                               work + "\\imported.xsl\"/>\n";
  return {
      ComponentCase{"EachSettingIsMadeBeforeTheLoad",
                    {{"a.xml", "<a/>"},
                     {s, stylesheet("text", "<xsl:value-of select=\"double:record('source')\"/>|"
                                            "<xsl:value-of select=\"double:record('stylesheet')\"/>")}},
                    {"a.xml", s, "out.txt"},
                    output(source_settings + " load|" + style_settings + " load\r\n")},
      // A stylesheet's modules are read, by relative and absolute
      // references, with and without parameters: without resolveExternals
      // the component would fail the stylesheet.
      with_modules("IncludeAndImportResolve", relative, {"a.xml", s, "out.txt"}),
      with_modules("IncludeAndImportResolveWithParameters", relative, {"a.xml", s, "out.txt", "title=x"}),
      with_modules("IncludeByPathAndImportByUrlResolve", absolute, {"a.xml", s, "out.txt"}),
      with_modules("IncludeByPathAndImportByUrlResolveWithParameters", absolute, {"a.xml", s, "out.txt", "title=x"}),
      // The stylesheet's own DTD is read as its modules are.
      ComponentCase{"StylesheetEntityFromItsExternalDtdResolves",
                    {{"a.xml", "<a/>"},
                     {"style.dtd", "<!ENTITY sep \" / \">"},
                     {s, "<!DOCTYPE xsl:stylesheet SYSTEM \"style.dtd\">\n" + stylesheet("text", "[&sep;]")}},
                    {"a.xml", s, "out.txt"},
                    output("[ / ]\r\n")},
      ComponentCase{"ScriptIsRefused",
                    {{"a.xml", "<a/>"}, {s, script_stylesheet(true)}},
                    {"a.xml", s, "out.txt"},
                    report("s.xsl(0):Security settings do not allow the execution of script code within this "
                           "stylesheet.\r\n"),
                    {"ran.txt"}},
      // With parameters the stylesheet is another document, made as safe.
      ComponentCase{"EachSettingIsMadeBeforeTheLoadWithParameters",
                    {{"a.xml", "<a/>"},
                     {s, stylesheet("text", "<xsl:value-of select=\"double:record('stylesheet')\"/>")}},
                    {"a.xml", s, "out.txt", "title=x"},
                    output(style_settings + " load\r\n")},
      ComponentCase{"ScriptIsRefusedWithParameters",
                    {{"a.xml", "<a/>"}, {s, script_stylesheet(true)}},
                    {"a.xml", s, "out.txt", "title=x"},
                    report("s.xsl(0):Security settings do not allow the execution of script code within this "
                           "stylesheet.\r\n"),
                    {"ran.txt"}},
      ComponentCase{"ScriptNeverCalledIsNoError",
                    {{"a.xml", "<a/>"}, {s, script_stylesheet(false)}},
                    {"a.xml", s, "out.txt"},
                    output("[no call]\r\n"),
                    {"ran.txt"}},
      ComponentCase{"ExternalEntityIsUndefined",
                    {{"e.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM \"secret.txt\">]>\n<a>[&e;]</a>"},
                     {"secret.txt", "secret"},
                     {s, bracketed}},
                    {"e.xml", s, "out.txt"},
                    report("e.xml(2):Reference to undefined entity 'e'.\r\n")},
      ComponentCase{"EntityOfAnExternalDtdIsUndefined",
                    {{"e.xml", "<!DOCTYPE a SYSTEM \"a.dtd\">\n<a>&e;</a>"},
                     {"a.dtd", "<!ENTITY e \"from the DTD\">"},
                     {s, bracketed}},
                    {"e.xml", s, "out.txt"},
                    report("e.xml(2):Reference to undefined entity 'e'.\r\n")},
      // A DTD named over http: is the component's to fetch, were it read.
      ComponentCase{"ExternalDtdOverHttpIsNotFetched",
                    {{"e.xml", "<!DOCTYPE a SYSTEM \"http://example.com/a.dtd\">\n<a>text</a>"}, {s, bracketed}},
                    {"e.xml", s, "out.txt"},
                    output("[text]\r\n")},
      ComponentCase{"InternalEntitiesStay",
                    {{"e.xml", "<!DOCTYPE a [<!ENTITY e \"inner\">]>\n<a>&e;</a>"}, {s, bracketed}},
                    {"e.xml", s, "out.txt"},
                    output("[inner]\r\n")},
      ComponentCase{"DoctypeIsNotValidated",
                    {{"v.xml", "<!DOCTYPE a [<!ELEMENT a EMPTY>]>\n<a><b>text</b></a>"}, {s, bracketed}},
                    {"v.xml", s, "out.txt"},
                    output("[text]\r\n")},
      ComponentCase{"DocumentAsDeepAsTheBoundLoads",
                    {{"deep.xml", nested(256)}, {s, bracketed}},
                    {"deep.xml", s, "out.txt"},
                    output("[x]\r\n")},
      ComponentCase{"DeeperDocumentIsRefused",
                    {{"deep.xml", nested(257)}, {s, bracketed}},
                    {"deep.xml", s, "out.txt"},
                    report("deep.xml(1):Elements nest deeper than MaxElementDepth allows.\r\n")},
      // An error object on the thread that the failed call's interface does
      // not vouch for came from somewhere else: the status code stands.
      ComponentCase{"ErrorObjectNotVouchedForIsNotRead",
                    {{"a.xml", "<?double-unvouched-errors?><a/>"}, {s, stylesheet("text", "<xsl:broken/>")}},
                    {"a.xml", s, "out.txt"},
                    report("s.xsl(0):the transformation failed (HRESULT 0x80004005)\r\n")},
      // ReplaceFileW's documented failures: the new output takes the path
      // whenever the earlier one has left it.
      replacement("EarlierFileGoneNewOneMovedIntoPlace", "error=\"1176\" leaves=\"earlier-gone\"", output("[new]\r\n")),
      replacement("EarlierFileAtTheBackupNewOneMovedIntoPlace", "error=\"1177\" leaves=\"earlier-at-backup\"",
                  output("[new]\r\n")),
      replacement("FilesHeldForAMomentAreWaitedFor", "error=\"32\" times=\"3\"", output("[new]\r\n")),
      replacement("EarlierFileThatCannotBeRemovedForAMomentIsWaitedFor", "error=\"1175\" times=\"2\"",
                  output("[new]\r\n")),
      replacement("FilesHeldForLongAreReportedInWords", "error=\"32\" times=\"100000\"",
                  report("out.txt(0):can't write the output file: another program has the file open\r\n")),
      // The new file cannot take the path: the earlier one comes back.
      replacement("EarlierFileComesBackWhenTheNewOneCannotMove",
                  "error=\"1177\" leaves=\"earlier-at-backup\" moves-fail=\"32\"",
                  report("out.txt(0):can't write the output file: another program has the file open\r\n")),
      // Nothing to bring back: the new output stays, and the line says where.
      replacement("NewOutputIsKeptWhenNothingElseIsLeft", "error=\"1176\" leaves=\"earlier-gone\" moves-fail=\"5\"",
                  report_starting("out.txt(0):can't write the output file: access denied; the new output is in out.txt."),
                  {{".plendrow-new", "[new]\r\n"}}),
  };
}

// The worker ended from outside while it writes its output, as a job ends
// it with its front end, leaves no file: the system deletes the new file
// with the handle of the process it closes. The double returns a large
// result at once, so that the write lasts; the test waits until the new
// file beside the output has grown, ends the worker, and counts a kill as
// landing in the write when the worker had not put the output in place and
// ended by that kill. Some kill must land, and none may leave a file.
TEST(KilledWorker, LeavesNoFileBesideTheOutput) {
  test_support::TempDir work;
  const std::size_t lines = 32 * 1024;
  std::string text = "<a>";
  for (std::size_t i = 0; i < lines; ++i) text += std::string(1023, 'x') + "\n";
  test_support::write_file(work.path() / "big.xml", text + "</a>");
  test_support::write_file(work.path() / "s.xsl", stylesheet("text", "<xsl:value-of select=\"/\"/>"));
  const std::uintmax_t grown = 1 << 20;  // of the 32 MB
  const UINT kill_code = 77;
  const int attempts = 4;
  int landed = 0;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    // The worker run on its own, as the front end starts it.
    std::wstring command = L"zemblat big.xml s.xsl big.txt";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION worker{};
    ASSERT_TRUE(CreateProcessW(test_support::beside_test("zemblat.exe").c_str(), command.data(), nullptr, nullptr,
                               FALSE, 0, nullptr, work.path().c_str(), &startup, &worker));
    CloseHandle(worker.hThread);
    // Until the new file beside the output has grown, or the worker ended
    // on its own first.
    bool killed_while_growing = false;
    while (!killed_while_growing && WaitForSingleObject(worker.hProcess, 0) == WAIT_TIMEOUT) {
      for (const auto& entry : std::filesystem::directory_iterator(work.path())) {
        std::string name = entry.path().filename().u8string();
        std::error_code ignored;
        if (name.rfind("big.txt.", 0) != 0 || name.find(".plendrow-new") == std::string::npos ||
            std::filesystem::file_size(entry.path(), ignored) < grown)
          continue;
        killed_while_growing = TerminateProcess(worker.hProcess, kill_code) != FALSE;
        break;
      }
    }
    WaitForSingleObject(worker.hProcess, INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(worker.hProcess, &exit_code);
    CloseHandle(worker.hProcess);
    bool put_in_place = std::filesystem::exists(work.path() / "big.txt");
    if (killed_while_growing && exit_code == kill_code && !put_in_place) ++landed;
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
      EXPECT_EQ(entry.path().filename().u8string().find(".plendrow-"), std::string::npos)
          << entry.path().filename().u8string() << " was left";
    std::filesystem::remove(work.path() / "big.txt");
  }
  std::printf("kills that landed in the write: %d of %d\n", landed, attempts);
  EXPECT_GT(landed, 0) << "no kill came while the output was being written";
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

// Hostile inputs (see windows_attack_cases.h): each ends harmless.
class DoubleAttackTest : public testing::TestWithParam<windows_attacks::AttackCase> {};

TEST_P(DoubleAttackTest, EndsHarmless) { windows_attacks::expect_harmless(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, DoubleAttackTest, testing::ValuesIn(windows_attacks::attack_cases()),
                         [](const testing::TestParamInfo<windows_attacks::AttackCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
