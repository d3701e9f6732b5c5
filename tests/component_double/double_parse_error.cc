#include "double_parse_error.h"

namespace component_double {

HRESULT WINAPI DoubleParseError::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IXMLDOMParseError)) {
    *object = static_cast<IXMLDOMParseError*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT DoubleParseError::number(__LONG32 value, __LONG32* out) const {
  if (out == nullptr) return E_INVALIDARG;
  *out = value;
  return code_ == 0 ? S_FALSE : S_OK;
}

HRESULT DoubleParseError::text(const std::wstring& value, BSTR* out) const {
  if (out == nullptr) return E_INVALIDARG;
  *out = value.empty() ? nullptr : SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
  if (!value.empty() && *out == nullptr) return E_OUTOFMEMORY;
  return code_ == 0 ? S_FALSE : S_OK;
}

HRESULT WINAPI DoubleParseError::get_errorCode(__LONG32* code) { return number(code_, code); }
HRESULT WINAPI DoubleParseError::get_url(BSTR* url) { return text(url_, url); }
HRESULT WINAPI DoubleParseError::get_reason(BSTR* reason) { return text(reason_, reason); }
HRESULT WINAPI DoubleParseError::get_srcText(BSTR* source) { return text(std::wstring(), source); }
HRESULT WINAPI DoubleParseError::get_line(__LONG32* line) { return number(line_, line); }
HRESULT WINAPI DoubleParseError::get_linepos(__LONG32* position) { return number(0, position); }
HRESULT WINAPI DoubleParseError::get_filepos(__LONG32* position) { return number(0, position); }

}  // namespace component_double
