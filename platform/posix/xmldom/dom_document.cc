// The document object of the XML DOM component, over libxml2 and libxslt.
#include <new>
#include <string>

#include <msxml2.h>

#include "document_loading.h"
#include "dom_error.h"
#include "library_handles.h"
#include "parse_error_object.h"
#include "reference_counted.h"
#include "stylesheet_compiling.h"
#include "transformation.h"
#include "xmldom_class.h"

namespace posix_xmldom {

namespace {

// Lets the component recognise its own objects behind an IXMLDOMNode.
const IID IID_DomDocumentObject = {0x85E8AC41, 0x0223, 0x4C8D, {0xB9, 0x34, 0xF8, 0x7B, 0xB8, 0x87, 0xE0, 0xDB}};

class DomDocument final : public ReferenceCounted<IXMLDOMDocument> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IXMLDOMNode || riid == IID_IXMLDOMDocument ||
        riid == IID_DomDocumentObject) {
      *object = static_cast<IXMLDOMDocument*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  // Loading is always synchronous here, which is what false asks for.
  HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) override {
    if (isSuccessful == nullptr) return E_POINTER;
    *isSuccessful = VARIANT_FALSE;
    if (V_VT(&xmlSource) != VT_BSTR || V_BSTR(&xmlSource) == nullptr) return E_INVALIDARG;
    forget_content();
    // A BSTR here holds the path's bytes exactly as given.
    std::string path(V_BSTR(&xmlSource), SysStringLen(V_BSTR(&xmlSource)));
    tree_ = load_xml_file(path, &error_);
    if (tree_ == nullptr) return S_FALSE;
    *isSuccessful = VARIANT_TRUE;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** errorObj) override {
    if (errorObj == nullptr) return E_POINTER;
    *errorObj = make_parse_error(error_);
    return *errorObj != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT STDMETHODCALLTYPE transformNode(IXMLDOMNode* stylesheet, BSTR* xmlString) override {
    if (xmlString == nullptr) return E_POINTER;
    *xmlString = nullptr;
    if (stylesheet == nullptr) return E_INVALIDARG;
    DomDocument* style = nullptr;
    if (FAILED(stylesheet->QueryInterface(IID_DomDocumentObject, reinterpret_cast<void**>(&style))))
      return E_INVALIDARG;
    HRESULT hr = style->transform(source_tree(), xmlString);
    style->Release();
    return hr;
  }

 private:
  ~DomDocument() override = default;

  void forget_content() {
    last_result_.reset();
    stylesheet_.reset();
    tree_.reset();
    compile_failed_ = false;
    error_ = DomError{};
  }

  // The loaded tree, whether this object or its compiled stylesheet owns it.
  xmlDocPtr source_tree() const { return stylesheet_ ? stylesheet_->doc : tree_.get(); }

  // Transforms `source` with this document as the stylesheet; errors go to
  // this document's parseError.
  HRESULT transform(xmlDocPtr source, BSTR* text) {
    if (source == nullptr) return fail(dom_error(0, "the source document is not loaded"));
    if (!stylesheet_) {
      if (compile_failed_) return E_FAIL;
      if (tree_ == nullptr) return fail(dom_error(0, "the stylesheet document is not loaded"));
      stylesheet_ = compile_stylesheet(&tree_, &error_);
      if (!stylesheet_) {
        compile_failed_ = true;
        return E_FAIL;
      }
    }
    DomError error;
    HRESULT hr = transform_to_text(stylesheet_.get(), source, text, &last_result_, &error);
    error_ = FAILED(hr) ? error : DomError{};
    return hr;
  }

  HRESULT fail(DomError error) {
    error_ = std::move(error);
    return error_.code;
  }

  XmlDoc tree_;            // owned here until compiled as a stylesheet
  Stylesheet stylesheet_;  // owns the tree once compiled
  // The last result tree, kept until the next transformation or the release:
  // freeing a large tree costs much, and a process that ends with this object
  // alive gets that memory back for nothing.
  XmlDoc last_result_;
  bool compile_failed_ = false;
  DomError error_;
};

}  // namespace

HRESULT create_document(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  auto* document = new (std::nothrow) DomDocument;
  if (document == nullptr) return E_OUTOFMEMORY;
  HRESULT hr = document->QueryInterface(riid, object);
  document->Release();
  return hr;
}

}  // namespace posix_xmldom
