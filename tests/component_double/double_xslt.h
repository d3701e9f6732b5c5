// The double's XSLTemplate and the processor it creates: a stylesheet
// compiled once, then applied with parameters that addParameter sets, as the
// system's component documents them, and nothing else that the worker does
// not call.
#pragma once

#include <windows.h>
#include <msxml2.h>

#include "com/com_handles.h"
#include "com_object.h"
#include "double_document.h"

namespace component_double {

using worker::engine::ComPtr;

class DoubleTemplate : public ComObject<IXSLTemplate> {
 public:
  HRESULT WINAPI QueryInterface(REFIID iid, void** object) override;
  DOUBLE_LEAVES_OUT_IDISPATCH

  /// Takes only a free-threaded document of the double's, loaded, and
  /// compiles it: a stylesheet that does not compile fails here, through the
  /// error object.
  HRESULT WINAPI putref_stylesheet(IXMLDOMNode* stylesheet) override;
  HRESULT WINAPI get_stylesheet(IXMLDOMNode** stylesheet) override;
  HRESULT WINAPI createProcessor(IXSLProcessor** processor) override;

 private:
  ComPtr<IXMLDOMDocument> stylesheet_;
};

class DoubleProcessor : public ComObject<IXSLProcessor> {
 public:
  explicit DoubleProcessor(IXMLDOMDocument* stylesheet);

  HRESULT WINAPI QueryInterface(REFIID iid, void** object) override;
  DOUBLE_LEAVES_OUT_IDISPATCH

  /// A document of the double's, as VT_DISPATCH or VT_UNKNOWN.
  HRESULT WINAPI put_input(VARIANT input) override;
  /// Strings only, and no namespace; a name given again takes the new value.
  HRESULT WINAPI addParameter(BSTR name, VARIANT value, BSTR namespace_uri) override;
  HRESULT WINAPI transform(VARIANT_BOOL* done) override;
  /// The result text as a BSTR; reading it empties it, as documented.
  HRESULT WINAPI get_output(VARIANT* output) override;
  HRESULT WINAPI get_stylesheet(IXMLDOMNode** stylesheet) override;
  DOUBLE_LEAVES_OUT(get_input, VARIANT*)
  DOUBLE_LEAVES_OUT(get_ownerTemplate, IXSLTemplate**)
  DOUBLE_LEAVES_OUT(setStartMode, BSTR, BSTR)
  DOUBLE_LEAVES_OUT(get_startMode, BSTR*)
  DOUBLE_LEAVES_OUT(get_startModeURI, BSTR*)
  DOUBLE_LEAVES_OUT(put_output, VARIANT)
  DOUBLE_LEAVES_OUT(reset, void)
  DOUBLE_LEAVES_OUT(get_readyState, __LONG32*)
  DOUBLE_LEAVES_OUT(addObject, IDispatch*, BSTR)

 private:
  ComPtr<IXMLDOMDocument> stylesheet_;
  ComPtr<IXMLDOMDocument> input_;
  Parameters parameters_;
  std::wstring output_;
};

}  // namespace component_double
