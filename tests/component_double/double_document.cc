#include "double_document.h"

#include "com_handles.h"
#include "document_reading.h"
#include "double_parse_error.h"
#include "error_object.h"

namespace component_double {

// {2bbdc2ec-c505-4bef-8016-8ddbd298f73d}
const IID IID_DoubleDocument = {0x2bbdc2ec, 0xc505, 0x4bef, {0x80, 0x16, 0x8d, 0xdb, 0xd2, 0x98, 0xf7, 0x3d}};

namespace {

bool read_text(const std::wstring& url, std::wstring* text) {
  LoadedDocument document = read_document(url);
  *text = document.text;
  return document.loaded;
}

}  // namespace

HRESULT WINAPI DoubleDocument::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IXMLDOMNode) ||
      IsEqualIID(iid, IID_IXMLDOMDocument) || IsEqualIID(iid, IID_DoubleDocument)) {
    *object = static_cast<IXMLDOMDocument*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// The source is a URL; the double takes no streams or arrays.
HRESULT WINAPI DoubleDocument::load(VARIANT source, VARIANT_BOOL* loaded) {
  if (loaded == nullptr || V_VT(&source) != VT_BSTR) return E_INVALIDARG;
  url_.assign(V_BSTR(&source), SysStringLen(V_BSTR(&source)));
  LoadedDocument document = read_document(url_);
  loaded_ = document.loaded;
  text_ = std::move(document.text);
  error_line_ = document.line;
  error_reason_ = std::move(document.reason);
  *loaded = loaded_ ? VARIANT_TRUE : VARIANT_FALSE;
  return loaded_ ? S_OK : S_FALSE;
}

HRESULT WINAPI DoubleDocument::get_parseError(IXMLDOMParseError** error) {
  if (error == nullptr) return E_INVALIDARG;
  *error = loaded_ ? new DoubleParseError(0, 0, std::wstring(), std::wstring())
                   : new DoubleParseError(static_cast<long>(E_FAIL), error_line_, error_reason_, url_);
  return S_OK;
}

HRESULT WINAPI DoubleDocument::get_url(BSTR* url) {
  if (url == nullptr) return E_INVALIDARG;
  *url = SysAllocStringLen(url_.data(), static_cast<UINT>(url_.size()));
  return S_OK;
}

HRESULT WINAPI DoubleDocument::get_async(VARIANT_BOOL* async) {
  if (async == nullptr) return E_INVALIDARG;
  *async = async_;
  return S_OK;
}

// Every load is synchronous; the setting is only kept.
HRESULT WINAPI DoubleDocument::put_async(VARIANT_BOOL async) {
  async_ = async;
  return S_OK;
}

HRESULT WINAPI DoubleDocument::transformNode(IXMLDOMNode* stylesheet, BSTR* result) {
  if (stylesheet == nullptr || result == nullptr) return E_INVALIDARG;
  *result = nullptr;
  ComPtr<IXMLDOMDocument> style;
  if (FAILED(stylesheet->QueryInterface(IID_DoubleDocument, style.put_void()))) return E_INVALIDARG;
  TransformationResult transformed = transformed_by(*static_cast<DoubleDocument*>(style.get()), Parameters());
  if (!transformed.ok) return fail_with(transformed.error);
  *result = SysAllocStringLen(transformed.text.data(), static_cast<UINT>(transformed.text.size()));
  return *result == nullptr && !transformed.text.empty() ? E_OUTOFMEMORY : S_OK;
}

TransformationResult DoubleDocument::transformed_by(const DoubleDocument& stylesheet,
                                                    const Parameters& parameters) const {
  return apply_stylesheet(text_, stylesheet.text_, stylesheet.url_, read_text, parameters);
}

}  // namespace component_double
