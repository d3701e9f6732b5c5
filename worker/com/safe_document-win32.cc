#include "com/safe_document.h"

#include "com/com_handles.h"
#include "com/interface_ids.h"

namespace worker::engine {

namespace {

HRESULT set_property(IXMLDOMDocument2* document, const wchar_t* name, const VARIANT& value) {
  Bstr property;
  *property.put() = SysAllocString(name);
  if (property.get() == nullptr) return E_OUTOFMEMORY;
  return document->setProperty(property.get(), value);
}

ComponentFailure failed(const char* step, HRESULT hr) { return ComponentFailure{step, hr}; }

}  // namespace

std::optional<ComponentFailure> create_safe_document(const wchar_t* prog_id, DocumentRole role,
                                                     IXMLDOMDocument2** document) {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(prog_id, &clsid);
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, xml_dom_document2_iid,
                          reinterpret_cast<void**>(document));
  if (FAILED(hr)) return failed("can't create the XML DOM component", hr);
  hr = (*document)->put_async(VARIANT_FALSE);
  if (FAILED(hr)) return failed("can't make the XML DOM component load synchronously", hr);
  // The same property decides whether a stylesheet's xsl:import and
  // xsl:include are read at all: the stylesheet resolves them, as a program
  // reads its own modules, and only the source is kept to its own text.
  if (role == DocumentRole::source) {
    hr = (*document)->put_resolveExternals(VARIANT_FALSE);
    if (FAILED(hr)) return failed("can't make the XML DOM component leave external resources unread", hr);
  } else {
    hr = (*document)->put_resolveExternals(VARIANT_TRUE);
    if (FAILED(hr)) return failed("can't make the XML DOM component read the stylesheet's modules", hr);
  }
  hr = (*document)->put_validateOnParse(VARIANT_FALSE);
  if (FAILED(hr)) return failed("can't make the XML DOM component load without validating", hr);
  // A denial-of-service bound, not a safety setting: where the component
  // does not know it, its parser's own limit stands.
  VARIANT depth;
  VariantInit(&depth);
  V_VT(&depth) = VT_I4;
  V_I4(&depth) = max_element_depth;
  set_property(*document, L"MaxElementDepth", depth);
  if (role == DocumentRole::stylesheet) {
    VARIANT no;
    VariantInit(&no);
    V_VT(&no) = VT_BOOL;
    V_BOOL(&no) = VARIANT_FALSE;
    hr = set_property(*document, L"AllowXsltScript", no);
    if (FAILED(hr)) return failed("can't make the XML DOM component refuse the stylesheet's scripts", hr);
  }
  return std::nullopt;
}

}  // namespace worker::engine
