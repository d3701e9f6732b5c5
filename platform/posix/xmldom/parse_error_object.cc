/*
 * Wraps a copy of a DomError in a COM object whose getters read it back. Each getter rejects a
 * null pointer, fills its output, and answers S_FALSE when the stored code is S_OK, which tells
 * the caller there was no error to describe.
 */
#include "parse_error_object.h"

#include <new>

#include "reference_counted.h"

namespace posix_xmldom {

namespace {

class ParseErrorObject final : public ReferenceCounted<IXMLDOMParseError> {
 public:
  // Copying keeps the object valid after the document loads something else or is released.
  explicit ParseErrorObject(const DomError& error) : error_(error) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IXMLDOMParseError) {
      *object = static_cast<IXMLDOMParseError*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  HRESULT STDMETHODCALLTYPE get_errorCode(LONG* errorCode) override {
    if (errorCode == nullptr) return E_POINTER;
    *errorCode = error_.code;
    // The output is written in both cases, so S_FALSE comes with a code of 0.
    return error_.code == S_OK ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_reason(BSTR* reasonString) override {
    if (reasonString == nullptr) return E_POINTER;
    *reasonString = nullptr;
    if (error_.code == S_OK) return S_FALSE;
    *reasonString = SysAllocStringLen(error_.reason.data(), static_cast<UINT>(error_.reason.size()));
    return *reasonString != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_line(LONG* lineNumber) override {
    if (lineNumber == nullptr) return E_POINTER;
    *lineNumber = error_.line;
    return error_.code == S_OK ? S_FALSE : S_OK;
  }

 private:
  // Private, so the object can only end through Release.
  ~ParseErrorObject() override = default;

  DomError error_;
};

}  // namespace

IXMLDOMParseError* make_parse_error(const DomError& error) {
  // Gives null if the object cannot be allocated, which get_parseError reports as E_OUTOFMEMORY.
  return new (std::nothrow) ParseErrorObject(error);
}

}  // namespace posix_xmldom
