// The POSIX stand-ins for COM, OLE Automation strings and the XML DOM
// component keep the Windows semantics that the worker relies on.
#include <msxml2.h>

#include <string>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace {

class ComThread : public testing::Test {
 protected:
  // S_OK and not S_FALSE: the thread must not be initialised already, so a test that left an
  // initialisation open makes the next one fail here.
  void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
  void TearDown() override { CoUninitialize(); }

  // The caller owns the one reference returned and has to release it before TearDown ends COM on
  // the thread.
  IXMLDOMDocument* new_document() {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(OLESTR("Microsoft.XMLDOM"), &clsid), S_OK);
    IXMLDOMDocument* document = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                               reinterpret_cast<void**>(&document)),
              S_OK);
    return document;
  }

  // The VARIANT owns the string, so VariantClear frees it and no SysFreeString may follow. The
  // result is handed back unchecked because S_FALSE is what some tests expect.
  HRESULT load(IXMLDOMDocument* document, const std::string& path, VARIANT_BOOL* loaded) {
    VARIANT source;
    VariantInit(&source);
    V_VT(&source) = VT_BSTR;
    V_BSTR(&source) = SysAllocStringLen(path.data(), static_cast<UINT>(path.size()));
    HRESULT hr = document->load(source, loaded);
    VariantClear(&source);
    return hr;
  }

  test_support::TempDir dir_;
};

TEST(ComRuntime, CreatingNeedsAnInitialisedThread) {
  // Starts as a pointer that is not null, so the check below shows that a failed call writes null
  // to it.
  IUnknown* object = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);

  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  // S_FALSE still counts as an initialisation, while the refused change of mode does not. Two
  // calls therefore need two CoUninitialize calls, and after the second one creating an object
  // fails as it did at first.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  object->Release();
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            CO_E_NOTINITIALIZED);
}

TEST(ComRuntime, ProgramIdentifiers) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(OLESTR("Microsoft.XMLDOM"), &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_DOMDocument);
  EXPECT_EQ(CLSIDFromProgID(OLESTR("Microsoft.NoSuchThing"), &clsid), CO_E_CLASSSTRING);
}

// The length is stored with the string, not found by a search for NUL: "a\0b" has 3 characters,
// and the terminator at index 3 is not counted.
TEST(OleStrings, BstrKeepsItsLengthAndNulCharacters) {
  BSTR text = SysAllocStringLen("a\0b", 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 3u);
  EXPECT_EQ(std::string(text, 3), std::string("a\0b", 3));
  EXPECT_EQ(text[3], '\0');
  // The source is the very string being replaced, so the old text has to be copied before its
  // memory is given up. Only 3 characters are compared because the old text had no more.
  ASSERT_TRUE(SysReAllocStringLen(&text, text, 100000));
  EXPECT_EQ(std::string(text, 3), std::string("a\0b", 3));
  ASSERT_TRUE(SysReAllocStringLen(&text, text, 2));
  EXPECT_EQ(SysStringLen(text), 2u);
  SysFreeString(text);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

TEST_F(ComThread, DocumentAnswersOnlyItsInterfaces) {
  IXMLDOMDocument* document = new_document();
  ASSERT_NE(document, nullptr);
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(document->QueryInterface(IID_IXMLDOMParseError, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  IXMLDOMNode* node = nullptr;
  ASSERT_EQ(document->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(&node)), S_OK);
  // Creation gave one reference and QueryInterface a second, so AddRef makes three. The node
  // pointer counts on the same object: releasing it takes the count from 2 to 1, and the
  // document's last release brings it to 0.
  EXPECT_EQ(document->AddRef(), 3u);
  EXPECT_EQ(document->Release(), 2u);
  EXPECT_EQ(node->Release(), 1u);
  EXPECT_EQ(document->Release(), 0u);
}

TEST_F(ComThread, FailedLoadIsSFalseWithItsLineAndReason) {
  struct Case {
    const char* name;
    const char* content;  // null: no file at all
    LONG line;
  };
  for (const Case& c : {Case{"missing", nullptr, 0}, Case{"malformed", "<a>\n<b>\n</a>\n", 3},
                        Case{"empty", "", 1}}) {
    std::string path = dir_.file(c.name);
    if (c.content != nullptr) test_support::write_file(path, c.content);
    IXMLDOMDocument* document = new_document();
    // Starts as true, so that false afterwards can only come from load.
    VARIANT_BOOL loaded = VARIANT_TRUE;
    EXPECT_EQ(load(document, path, &loaded), S_FALSE) << c.name;
    EXPECT_EQ(loaded, VARIANT_FALSE) << c.name;
    IXMLDOMParseError* error = nullptr;
    ASSERT_EQ(document->get_parseError(&error), S_OK);
    LONG line = -1;
    BSTR reason = nullptr;
    EXPECT_EQ(error->get_line(&line), S_OK);
    EXPECT_EQ(error->get_reason(&reason), S_OK);
    EXPECT_EQ(line, c.line) << c.name;
    ASSERT_NE(reason, nullptr);
    std::string text(reason, SysStringLen(reason));
    EXPECT_FALSE(text.empty()) << c.name;
    EXPECT_EQ(text.find('\n'), std::string::npos) << c.name << ": " << text;
    SysFreeString(reason);
    error->Release();
    document->Release();
  }
}

// Both documents load, since the stylesheet is well-formed XML. The undefined variable $nope fails
// only in transformNode, and the error is then read from style, not from source, on which the call
// was made.
TEST_F(ComThread, TransformationErrorGoesToTheStylesheetsParseError) {
  test_support::write_file(dir_.file("a.xml"), "<a/>");
  test_support::write_file(dir_.file("s.xsl"),
                           "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>\n"
                           "<xsl:template match='/'>\n<xsl:value-of select='$nope'/>\n</xsl:template>\n"
                           "</xsl:stylesheet>\n");
  IXMLDOMDocument* source = new_document();
  IXMLDOMDocument* style = new_document();
  VARIANT_BOOL loaded;
  ASSERT_EQ(load(source, dir_.file("a.xml"), &loaded), S_OK);
  ASSERT_EQ(load(style, dir_.file("s.xsl"), &loaded), S_OK);
  BSTR result = nullptr;
  EXPECT_EQ(source->transformNode(style, &result), E_FAIL);
  EXPECT_EQ(result, nullptr);
  IXMLDOMParseError* error = nullptr;
  ASSERT_EQ(style->get_parseError(&error), S_OK);
  LONG line = 0;
  error->get_line(&line);
  EXPECT_EQ(line, 3);
  error->Release();
  style->Release();
  source->Release();
}

}  // namespace
