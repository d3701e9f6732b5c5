// The XML DOM component's interfaces that zemblat uses, for POSIX systems,
// with the names, IIDs and method signatures of the real <msxml2.h>. Only the
// methods called are declared; the component behind them is the POSIX
// stand-in created by the program identifier "Microsoft.XMLDOM".
#pragma once

#include <oleauto.h>

struct IXMLDOMParseError;

struct IXMLDOMNode : public IUnknown {
  /// Applies the stylesheet `stylesheet` to this node and returns the result
  /// as text. On failure the stand-in records the reason in the stylesheet
  /// document's parseError.
  virtual HRESULT STDMETHODCALLTYPE transformNode(IXMLDOMNode* stylesheet, BSTR* xmlString) = 0;
};

struct IXMLDOMDocument : public IXMLDOMNode {
  virtual HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL isAsync) = 0;
  /// Reads the document from the path in `xmlSource`. A document that cannot
  /// be read or parsed gives S_FALSE and *isSuccessful VARIANT_FALSE, with
  /// the details in parseError.
  virtual HRESULT STDMETHODCALLTYPE load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** errorObj) = 0;
};

struct IXMLDOMParseError : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_errorCode(LONG* errorCode) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_reason(BSTR* reasonString) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_line(LONG* lineNumber) = 0;
};

extern const IID IID_IXMLDOMNode;
extern const IID IID_IXMLDOMDocument;
extern const IID IID_IXMLDOMParseError;
extern const CLSID CLSID_DOMDocument;
