// The double's parseError: what the last load() found.
#pragma once

#include <windows.h>
#include <msxml2.h>

#include <string>

#include "com_object.h"

namespace component_double {

/// The error of one load: errorCode 0 and an empty reason, with S_FALSE from
/// each property, when it loaded.
class DoubleParseError : public ComObject<IXMLDOMParseError> {
 public:
  DoubleParseError(long code, long line, std::wstring reason, std::wstring url)
      : code_(code), line_(line), reason_(std::move(reason)), url_(std::move(url)) {}

  HRESULT WINAPI QueryInterface(REFIID iid, void** object) override;
  DOUBLE_LEAVES_OUT_IDISPATCH
  HRESULT WINAPI get_errorCode(__LONG32* code) override;
  HRESULT WINAPI get_url(BSTR* url) override;
  HRESULT WINAPI get_reason(BSTR* reason) override;
  HRESULT WINAPI get_srcText(BSTR* text) override;
  HRESULT WINAPI get_line(__LONG32* line) override;
  HRESULT WINAPI get_linepos(__LONG32* position) override;
  HRESULT WINAPI get_filepos(__LONG32* position) override;

 private:
  HRESULT number(__LONG32 value, __LONG32* out) const;
  HRESULT text(const std::wstring& value, BSTR* out) const;

  long code_;
  long line_;
  std::wstring reason_;
  std::wstring url_;
};

}  // namespace component_double
