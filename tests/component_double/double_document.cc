#include "double_document.h"

#include "com/com_handles.h"
#include "com/interface_ids.h"
#include "document_reading.h"
#include "double_parse_error.h"
#include "error_object.h"
#include "replace_file_fault.h"

namespace component_double {

using worker::engine::ComPtr;
using worker::engine::xml_dom_document2_iid;

// {2bbdc2ec-c505-4bef-8016-8ddbd298f73d}
const IID IID_DoubleDocument = {0x2bbdc2ec, 0xc505, 0x4bef, {0x80, 0x16, 0x8d, 0xdb, 0xd2, 0x98, 0xf7, 0x3d}};

namespace {

std::wstring name_of(BSTR name) { return std::wstring(name, SysStringLen(name)); }

bool equal_no_case(const std::wstring& a, const wchar_t* b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

std::wstring yes_no(bool value) { return value ? L"true" : L"false"; }

// A VARIANT_BOOL or a number, as the component takes either.
bool as_bool(const VARIANT& value, bool* out) {
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_BOOL))) return false;
  *out = V_BOOL(&converted) != VARIANT_FALSE;
  return true;
}

bool as_long(const VARIANT& value, long* out) {
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_I4))) return false;
  *out = V_I4(&converted);
  return true;
}

}  // namespace

HRESULT WINAPI DoubleDocument::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IXMLDOMNode) ||
      IsEqualIID(iid, IID_IXMLDOMDocument) || IsEqualIID(iid, xml_dom_document2_iid) ||
      IsEqualIID(iid, IID_DoubleDocument)) {
    *object = static_cast<IXMLDOMDocument2*>(this);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(iid, IID_ISupportErrorInfo)) {
    *object = error_info_support({IID_IXMLDOMNode, IID_IXMLDOMDocument, xml_dom_document2_iid}, vouches_for_errors_);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// The source is a URL; the double takes no streams or arrays.
HRESULT WINAPI DoubleDocument::load(VARIANT source, VARIANT_BOOL* loaded) {
  if (loaded == nullptr || V_VT(&source) != VT_BSTR) return E_INVALIDARG;
  url_.assign(V_BSTR(&source), SysStringLen(V_BSTR(&source)));
  note(L"load");
  LoadedDocument document = read_document(url_, settings_);
  loaded_ = document.loaded;
  text_ = std::move(document.text);
  error_line_ = document.line;
  error_reason_ = std::move(document.reason);
  vouches_for_errors_ = text_.find(L"<?double-unvouched-errors?>") == std::wstring::npos;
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
  note(L"async=" + yes_no(async != VARIANT_FALSE));
  return S_OK;
}

void DoubleDocument::note(const std::wstring& setting) {
  if (!settings_.record.empty()) settings_.record += L' ';
  settings_.record += setting;
}

// The settings that are flags, by their property names; the first two are
// IXMLDOMDocument's own properties too.
struct Flag {
  const wchar_t* name;
  bool DocumentSettings::*field;
};

namespace {

HRESULT give(bool value, VARIANT_BOOL* out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

constexpr Flag flags[] = {{L"ValidateOnParse", &DocumentSettings::validate_on_parse},
                          {L"ResolveExternals", &DocumentSettings::resolve_externals},
                          {L"AllowXsltScript", &DocumentSettings::allow_xslt_script},
                          {L"AllowDocumentFunction", &DocumentSettings::allow_document_function},
                          {L"ProhibitDTD", &DocumentSettings::prohibit_dtd}};

// The settings that are numbers, 0 meaning no bound ("MaxElementDepth
// Property", "MaxXMLSize Property").
struct Number {
  const wchar_t* name;
  long DocumentSettings::*field;
};

constexpr Number numbers[] = {{L"MaxElementDepth", &DocumentSettings::max_element_depth},
                              {L"MaxXMLSize", &DocumentSettings::max_xml_size}};

}  // namespace

void DoubleDocument::set_flag(const Flag& flag, bool value, const wchar_t* spelled) {
  settings_.*flag.field = value;
  note(std::wstring(spelled) + L"=" + yes_no(value));
}

HRESULT WINAPI DoubleDocument::get_validateOnParse(VARIANT_BOOL* validating) {
  return give(settings_.validate_on_parse, validating);
}

HRESULT WINAPI DoubleDocument::put_validateOnParse(VARIANT_BOOL validating) {
  set_flag(flags[0], validating != VARIANT_FALSE, L"validateOnParse");
  return S_OK;
}

HRESULT WINAPI DoubleDocument::get_resolveExternals(VARIANT_BOOL* resolving) {
  return give(settings_.resolve_externals, resolving);
}

HRESULT WINAPI DoubleDocument::put_resolveExternals(VARIANT_BOOL resolving) {
  set_flag(flags[1], resolving != VARIANT_FALSE, L"resolveExternals");
  return S_OK;
}

HRESULT WINAPI DoubleDocument::setProperty(BSTR name, VARIANT value) {
  std::wstring property = name_of(name);
  for (const Flag& flag : flags) {
    bool on = false;
    if (!equal_no_case(property, flag.name)) continue;
    if (!as_bool(value, &on)) return E_INVALIDARG;
    set_flag(flag, on, flag.name);
    return S_OK;
  }
  for (const Number& setting : numbers) {
    long number = 0;
    if (!equal_no_case(property, setting.name)) continue;
    if (!as_long(value, &number) || number < 0) return E_INVALIDARG;
    settings_.*setting.field = number;
    note(std::wstring(setting.name) + L"=" + std::to_wstring(number));
    return S_OK;
  }
  if (equal_no_case(property, L"SelectionLanguage")) {
    note(property + L"=?");
    return S_OK;
  }
  return E_FAIL;
}

HRESULT WINAPI DoubleDocument::getProperty(BSTR name, VARIANT* value) {
  if (value == nullptr) return E_INVALIDARG;
  VariantInit(value);
  std::wstring property = name_of(name);
  for (const Number& setting : numbers) {
    if (!equal_no_case(property, setting.name)) continue;
    V_VT(value) = VT_I4;
    V_I4(value) = settings_.*setting.field;
    return S_OK;
  }
  for (const Flag& flag : flags) {
    if (!equal_no_case(property, flag.name)) continue;
    V_VT(value) = VT_BOOL;
    return give(settings_.*flag.field, &V_BOOL(value));
  }
  return E_FAIL;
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
  if (!arrange_replace_fault(stylesheet.text_)) {
    TransformationResult refused;
    refused.error = L"The double can't fail ReplaceFileW here.\r\n";
    return refused;
  }
  // Imports, includes and document() read as the stylesheet's settings say
  // ("resolveExternals Property", "AllowDocumentFunction Property").
  const DocumentSettings& style_settings = stylesheet.settings_;
  DocumentReader read = [&style_settings](const std::wstring& url, std::wstring* text) {
    LoadedDocument loaded = read_document(url, style_settings);
    *text = loaded.text;
    return loaded.loaded;
  };
  TransformationContext context{style_settings.allow_xslt_script, style_settings.resolve_externals,
                                style_settings.allow_document_function, settings_.record, style_settings.record};
  return apply_stylesheet(text_, stylesheet.text_, stylesheet.url_, read, context, parameters);
}

}  // namespace component_double
