// The double's DOMDocument: load(), parseError, transformNode(), the
// settings of IXMLDOMDocument and IXMLDOMDocument2 that decide what a load
// and a transformation may do, and ISupportErrorInfo, as the system's
// component documents them; nothing else that the worker does not call.
#pragma once

#include <windows.h>
#include <msxml2.h>

#include <string>

#include "com_object.h"
#include "document_settings.h"
#include "stand_in_transformation.h"

namespace component_double {

struct Flag;

/// Answered only by the double's own documents, so that transformNode can
/// read the stylesheet it is given.
extern const IID IID_DoubleDocument;

class DoubleDocument : public ComObject<IXMLDOMDocument2> {
 public:
  /// A free-threaded document is what the XSLT template takes as its
  /// stylesheet; the double's are otherwise alike.
  explicit DoubleDocument(bool free_threaded = false) : free_threaded_(free_threaded) {}
  bool free_threaded() const { return free_threaded_; }
  /// The loaded text, which the XSLT template compiles.
  const std::wstring& text() const { return text_; }
  /// The stand-in transformation of this document by `stylesheet`, which
  /// transformNode and the XSLT processor share.
  TransformationResult transformed_by(const DoubleDocument& stylesheet, const Parameters& parameters) const;

  HRESULT WINAPI QueryInterface(REFIID iid, void** object) override;
  DOUBLE_LEAVES_OUT_IDISPATCH

  // IXMLDOMNode
  HRESULT WINAPI transformNode(IXMLDOMNode* stylesheet, BSTR* result) override;
  DOUBLE_LEAVES_OUT(get_nodeName, BSTR*)
  DOUBLE_LEAVES_OUT(get_nodeValue, VARIANT*)
  DOUBLE_LEAVES_OUT(put_nodeValue, VARIANT)
  DOUBLE_LEAVES_OUT(get_nodeType, DOMNodeType*)
  DOUBLE_LEAVES_OUT(get_parentNode, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(get_childNodes, IXMLDOMNodeList**)
  DOUBLE_LEAVES_OUT(get_firstChild, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(get_lastChild, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(get_previousSibling, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(get_nextSibling, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(get_attributes, IXMLDOMNamedNodeMap**)
  DOUBLE_LEAVES_OUT(insertBefore, IXMLDOMNode*, VARIANT, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(replaceChild, IXMLDOMNode*, IXMLDOMNode*, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(removeChild, IXMLDOMNode*, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(appendChild, IXMLDOMNode*, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(hasChildNodes, VARIANT_BOOL*)
  DOUBLE_LEAVES_OUT(get_ownerDocument, IXMLDOMDocument**)
  DOUBLE_LEAVES_OUT(cloneNode, VARIANT_BOOL, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(get_nodeTypeString, BSTR*)
  DOUBLE_LEAVES_OUT(get_text, BSTR*)
  DOUBLE_LEAVES_OUT(put_text, BSTR)
  DOUBLE_LEAVES_OUT(get_specified, VARIANT_BOOL*)
  DOUBLE_LEAVES_OUT(get_definition, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(get_nodeTypedValue, VARIANT*)
  DOUBLE_LEAVES_OUT(put_nodeTypedValue, VARIANT)
  DOUBLE_LEAVES_OUT(get_dataType, VARIANT*)
  DOUBLE_LEAVES_OUT(put_dataType, BSTR)
  DOUBLE_LEAVES_OUT(get_xml, BSTR*)
  DOUBLE_LEAVES_OUT(selectNodes, BSTR, IXMLDOMNodeList**)
  DOUBLE_LEAVES_OUT(selectSingleNode, BSTR, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(get_parsed, VARIANT_BOOL*)
  DOUBLE_LEAVES_OUT(get_namespaceURI, BSTR*)
  DOUBLE_LEAVES_OUT(get_prefix, BSTR*)
  DOUBLE_LEAVES_OUT(get_baseName, BSTR*)
  DOUBLE_LEAVES_OUT(transformNodeToObject, IXMLDOMNode*, VARIANT)

  // IXMLDOMDocument
  HRESULT WINAPI load(VARIANT source, VARIANT_BOOL* loaded) override;
  HRESULT WINAPI get_parseError(IXMLDOMParseError** error) override;
  HRESULT WINAPI get_url(BSTR* url) override;
  HRESULT WINAPI get_async(VARIANT_BOOL* async) override;
  HRESULT WINAPI put_async(VARIANT_BOOL async) override;
  DOUBLE_LEAVES_OUT(get_doctype, IXMLDOMDocumentType**)
  DOUBLE_LEAVES_OUT(get_implementation, IXMLDOMImplementation**)
  DOUBLE_LEAVES_OUT(get_documentElement, IXMLDOMElement**)
  DOUBLE_LEAVES_OUT(putref_documentElement, IXMLDOMElement*)
  DOUBLE_LEAVES_OUT(createElement, BSTR, IXMLDOMElement**)
  DOUBLE_LEAVES_OUT(createDocumentFragment, IXMLDOMDocumentFragment**)
  DOUBLE_LEAVES_OUT(createTextNode, BSTR, IXMLDOMText**)
  DOUBLE_LEAVES_OUT(createComment, BSTR, IXMLDOMComment**)
  DOUBLE_LEAVES_OUT(createCDATASection, BSTR, IXMLDOMCDATASection**)
  DOUBLE_LEAVES_OUT(createProcessingInstruction, BSTR, BSTR, IXMLDOMProcessingInstruction**)
  DOUBLE_LEAVES_OUT(createAttribute, BSTR, IXMLDOMAttribute**)
  DOUBLE_LEAVES_OUT(createEntityReference, BSTR, IXMLDOMEntityReference**)
  DOUBLE_LEAVES_OUT(getElementsByTagName, BSTR, IXMLDOMNodeList**)
  DOUBLE_LEAVES_OUT(createNode, VARIANT, BSTR, BSTR, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(nodeFromID, BSTR, IXMLDOMNode**)
  DOUBLE_LEAVES_OUT(get_readyState, __LONG32*)
  DOUBLE_LEAVES_OUT(abort, void)
  DOUBLE_LEAVES_OUT(loadXML, BSTR, VARIANT_BOOL*)
  DOUBLE_LEAVES_OUT(save, VARIANT)
  HRESULT WINAPI get_validateOnParse(VARIANT_BOOL* validating) override;
  HRESULT WINAPI put_validateOnParse(VARIANT_BOOL validating) override;
  HRESULT WINAPI get_resolveExternals(VARIANT_BOOL* resolving) override;
  HRESULT WINAPI put_resolveExternals(VARIANT_BOOL resolving) override;
  DOUBLE_LEAVES_OUT(get_preserveWhiteSpace, VARIANT_BOOL*)
  DOUBLE_LEAVES_OUT(put_preserveWhiteSpace, VARIANT_BOOL)
  DOUBLE_LEAVES_OUT(put_onreadystatechange, VARIANT)
  DOUBLE_LEAVES_OUT(put_ondataavailable, VARIANT)
  DOUBLE_LEAVES_OUT(put_ontransformnode, VARIANT)

  // IXMLDOMDocument2: the properties AllowDocumentFunction,
  // AllowXsltScript, MaxElementDepth, MaxXMLSize, ProhibitDTD,
  // ResolveExternals and ValidateOnParse (see document_settings.h), and
  // SelectionLanguage, which the double takes and ignores; any other name
  // fails.
  HRESULT WINAPI setProperty(BSTR name, VARIANT value) override;
  HRESULT WINAPI getProperty(BSTR name, VARIANT* value) override;
  DOUBLE_LEAVES_OUT(get_namespaces, IXMLDOMSchemaCollection**)
  DOUBLE_LEAVES_OUT(get_schemas, VARIANT*)
  DOUBLE_LEAVES_OUT(putref_schemas, VARIANT)
  DOUBLE_LEAVES_OUT(validate, IXMLDOMParseError**)

 private:
  void note(const std::wstring& setting);
  void set_flag(const Flag& flag, bool value, const wchar_t* spelled);

  std::wstring url_;   // as load() was given it
  std::wstring text_;  // the loaded document's text
  bool loaded_ = false;
  long error_line_ = 0;
  std::wstring error_reason_;
  VARIANT_BOOL async_ = VARIANT_TRUE;
  DocumentSettings settings_;
  // Whether its interfaces vouch for the error objects they set, through
  // ISupportErrorInfo: a loaded document whose text holds
  // <?double-unvouched-errors?> does not.
  bool vouches_for_errors_ = true;
  bool free_threaded_;
};

}  // namespace component_double
