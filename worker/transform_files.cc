/*
 * Loads a source document and then a stylesheet through the XML DOM component, applies the
 * stylesheet, and passes the resulting text on to the output file. The loading and transforming
 * steps write their own report line when they fail and return false, so the caller only has to
 * stop. source_document and style_document are shared state: loading fills them, and transforming
 * and its failure report read them. COM must already be initialised on the calling thread.
 */
#include "transform_files.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <msxml2.h>

#include "com_handles.h"
#include "documents.h"
#include "failure_text.h"
#include "output_file.h"
#include "report_channel.h"

namespace {

// The class is looked up by ProgID at run time, so an unregistered component shows up here as a
// failed HRESULT.
HRESULT create_document(IXMLDOMDocument** document) {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(OLESTR("Microsoft.XMLDOM"), &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                          reinterpret_cast<void**>(document));
}

void report_component_failure(const ole_string& path, const char* what, HRESULT hr) {
  write_report_line(path, 0, hresult_failure_text(what, hr));
}

// Reads the document's parseError: its line, then its reason.
HRESULT read_parse_error(IXMLDOMDocument* document, LONG* line, Bstr* reason) {
  ComPtr<IXMLDOMParseError> error;
  HRESULT hr = document->get_parseError(error.put());
  if (FAILED(hr)) return hr;
  hr = error->get_line(line);
  if (FAILED(hr)) return hr;
  return error->get_reason(reason->put());
}

bool load_document(IXMLDOMDocument** document, const ole_string& path) {
  HRESULT hr = create_document(document);
  if (FAILED(hr)) {
    report_component_failure(path, "can't create the XML DOM component", hr);
    return false;
  }
  // Loading is asynchronous by default; load could then return before parsing ends, with
  // parseError not yet final.
  hr = (*document)->put_async(VARIANT_FALSE);
  if (FAILED(hr)) {
    report_component_failure(path, "can't make the XML DOM component load synchronously", hr);
    return false;
  }
  Variant source;
  V_BSTR(&source.get()) = SysAllocStringLen(path.data(), static_cast<UINT>(path.size()));
  if (V_BSTR(&source.get()) == nullptr) {
    report_component_failure(path, "can't load the document", E_OUTOFMEMORY);
    return false;
  }
  // Tagged as a string only once the allocation has succeeded.
  V_VT(&source.get()) = VT_BSTR;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  hr = (*document)->load(source.get(), &loaded);
  if (FAILED(hr)) {
    report_component_failure(path, "can't load the document", hr);
    return false;
  }
  // A malformed or unreadable document still gives a success HRESULT, so this flag has to be
  // tested as well.
  if (loaded != VARIANT_FALSE) return true;
  LONG line = 0;
  Bstr reason;
  hr = read_parse_error(*document, &line, &reason);
  if (FAILED(hr)) {
    report_component_failure(path, "can't read why the document did not load", hr);
    return false;
  }
  write_report_line(path, line, reason.get(), reason.length());
  return false;
}

// On failure the component tells why in the stylesheet's parseError where it
// can; where that holds no reason, the status code is all there is.
void report_transform_failure(const ole_string& style_path, HRESULT failure) {
  LONG line = 0;
  Bstr reason;
  if (SUCCEEDED(read_parse_error(style_document, &line, &reason)) && reason.length() > 0) {
    write_report_line(style_path, line, reason.get(), reason.length());
  } else {
    report_component_failure(style_path, "the transformation failed", failure);
  }
}

// Needs both documents loaded.
bool transform(const ole_string& style_path, Bstr* result) {
  ComPtr<IXMLDOMNode> stylesheet;
  HRESULT hr = style_document->QueryInterface(IID_IXMLDOMNode, stylesheet.put_void());
  if (FAILED(hr)) {
    report_component_failure(style_path, "can't use the stylesheet as a node", hr);
    return false;
  }
  hr = source_document->transformNode(stylesheet.get(), result->put());
  if (FAILED(hr)) {
    report_transform_failure(style_path, hr);
    return false;
  }
  return true;
}

}  // namespace

// The order matters: a source that fails to load ends the run before the stylesheet is touched,
// and the output is written only after a successful transformation.
void transform_files(const ole_string& source_path, const ole_string& style_path,
                     const ole_string& output_path) {
  if (!load_document(&source_document, source_path)) return;
  if (!load_document(&style_document, style_path)) return;
  Bstr result;
  if (!transform(style_path, &result)) return;
  write_output_file(output_path, result.get());
}
