// The XML DOM component on any source and stylesheet bytes: loads and
// transforms through its COM interface, never crashing or leaking.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <msxml2.h>

#include "com_handles.h"

namespace {

// Files go in a directory of their own, so that relative references in the
// fuzzed documents, which resolve against the documents, reach nothing else.
std::string scratch_directory() {
  static char name[] = "/tmp/xmldom-fuzz-XXXXXX";
  if (mkdtemp(name) == nullptr) std::abort();
  std::atexit([] { std::filesystem::remove_all(name); });
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  return name;
}

void write_file(const std::string& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

// Loads `path` into a new document; false when it does not load.
bool load(const std::string& path, ComPtr<IXMLDOMDocument>& document) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(OLESTR("Microsoft.XMLDOM"), &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(document.put())))) {
    std::abort();
  }
  Variant source;
  V_VT(&source.get()) = VT_BSTR;
  V_BSTR(&source.get()) = SysAllocString(path.c_str());
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (FAILED(document->load(source.get(), &loaded))) std::abort();
  if (loaded == VARIANT_FALSE) {
    // A failed load must describe itself.
    ComPtr<IXMLDOMParseError> error;
    LONG line = -1;
    Bstr reason;
    if (FAILED(document->get_parseError(error.put())) || FAILED(error->get_line(&line)) ||
        FAILED(error->get_reason(reason.put())) || reason.length() == 0) {
      std::abort();
    }
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string directory = scratch_directory();
  FuzzedDataProvider input(data, size);
  const std::string source_path = directory + "/source.xml", style_path = directory + "/style.xsl";
  write_file(source_path, input.ConsumeRandomLengthString(size));
  write_file(style_path, input.ConsumeRemainingBytesAsString());
  ComPtr<IXMLDOMDocument> source, style;
  if (!load(source_path, source) || !load(style_path, style)) return 0;
  ComPtr<IXMLDOMNode> node;
  if (FAILED(style->QueryInterface(IID_IXMLDOMNode, node.put_void()))) std::abort();
  Bstr result;
  source->transformNode(node.get(), result.put());
  return 0;
}
