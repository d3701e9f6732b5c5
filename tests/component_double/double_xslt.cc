#include "double_xslt.h"

#include "com/interface_ids.h"
#include "error_object.h"

namespace component_double {

using worker::engine::xsl_processor_iid;
using worker::engine::xsl_template_iid;

namespace {

// The double's own document behind `node`, or null for any other object.
DoubleDocument* double_document(IUnknown* node, ComPtr<IXMLDOMDocument>* holder) {
  if (node == nullptr || FAILED(node->QueryInterface(IID_DoubleDocument, holder->put_void()))) return nullptr;
  return static_cast<DoubleDocument*>(holder->get());
}

HRESULT node_of(const ComPtr<IXMLDOMDocument>& document, IXMLDOMNode** node) {
  if (node == nullptr) return E_INVALIDARG;
  *node = nullptr;
  if (document.get() == nullptr) return S_FALSE;
  return document->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(node));
}

}  // namespace

HRESULT WINAPI DoubleTemplate::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, xsl_template_iid)) {
    *object = static_cast<IXSLTemplate*>(this);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(iid, IID_ISupportErrorInfo)) {
    *object = error_info_support({xsl_template_iid});
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT WINAPI DoubleTemplate::putref_stylesheet(IXMLDOMNode* stylesheet) {
  ComPtr<IXMLDOMDocument> holder;
  DoubleDocument* document = double_document(stylesheet, &holder);
  if (document == nullptr) return E_INVALIDARG;
  if (!document->free_threaded()) return fail_with(L"The stylesheet must be a free-threaded document.\r\n");
  std::wstring error = compilation_error(document->text());
  if (!error.empty()) return fail_with(error);
  return holder->QueryInterface(IID_IXMLDOMDocument, stylesheet_.put_void());
}

HRESULT WINAPI DoubleTemplate::get_stylesheet(IXMLDOMNode** stylesheet) { return node_of(stylesheet_, stylesheet); }

HRESULT WINAPI DoubleTemplate::createProcessor(IXSLProcessor** processor) {
  if (processor == nullptr) return E_INVALIDARG;
  *processor = nullptr;
  if (stylesheet_.get() == nullptr) return E_FAIL;
  *processor = new DoubleProcessor(stylesheet_.get());
  return S_OK;
}

DoubleProcessor::DoubleProcessor(IXMLDOMDocument* stylesheet) {
  stylesheet->QueryInterface(IID_IXMLDOMDocument, stylesheet_.put_void());
}

HRESULT WINAPI DoubleProcessor::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, xsl_processor_iid)) {
    *object = static_cast<IXSLProcessor*>(this);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(iid, IID_ISupportErrorInfo)) {
    *object = error_info_support({xsl_processor_iid});
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT WINAPI DoubleProcessor::put_input(VARIANT input) {
  if (V_VT(&input) != VT_DISPATCH && V_VT(&input) != VT_UNKNOWN) return E_INVALIDARG;
  IUnknown* object = V_VT(&input) == VT_DISPATCH ? V_DISPATCH(&input) : V_UNKNOWN(&input);
  ComPtr<IXMLDOMDocument> holder;
  if (double_document(object, &holder) == nullptr) return E_INVALIDARG;
  return holder->QueryInterface(IID_IXMLDOMDocument, input_.put_void());
}

HRESULT WINAPI DoubleProcessor::addParameter(BSTR name, VARIANT value, BSTR namespace_uri) {
  if (V_VT(&value) != VT_BSTR || SysStringLen(namespace_uri) != 0) return E_INVALIDARG;
  parameters_[std::wstring(name, SysStringLen(name))] = std::wstring(V_BSTR(&value), SysStringLen(V_BSTR(&value)));
  return S_OK;
}

HRESULT WINAPI DoubleProcessor::transform(VARIANT_BOOL* done) {
  if (done == nullptr) return E_INVALIDARG;
  *done = VARIANT_FALSE;
  ComPtr<IXMLDOMDocument> input_holder, style_holder;
  DoubleDocument* input = double_document(input_.get(), &input_holder);
  DoubleDocument* style = double_document(stylesheet_.get(), &style_holder);
  if (input == nullptr || style == nullptr) return E_FAIL;
  TransformationResult transformed = input->transformed_by(*style, parameters_);
  if (!transformed.ok) return fail_with(transformed.error);
  output_ += transformed.text;
  *done = VARIANT_TRUE;
  return S_OK;
}

HRESULT WINAPI DoubleProcessor::get_output(VARIANT* output) {
  if (output == nullptr) return E_INVALIDARG;
  VariantInit(output);
  BSTR text = SysAllocStringLen(output_.data(), static_cast<UINT>(output_.size()));
  if (text == nullptr) return E_OUTOFMEMORY;
  V_VT(output) = VT_BSTR;
  V_BSTR(output) = text;
  output_.clear();
  return S_OK;
}

HRESULT WINAPI DoubleProcessor::get_stylesheet(IXMLDOMNode** stylesheet) { return node_of(stylesheet_, stylesheet); }

}  // namespace component_double
