/*
 * Runs one XSLT transformation through COM objects made for that run alone. The order of calls is
 * fixed: the template takes the stylesheet and then makes the processor, which needs its input and
 * parameters before transform and gives its output after. Each step's status is checked before the
 * next, and the first failure ends the run with a text and that status. Only compiling and
 * transforming also carry the component's own error description, so the error object is cleared
 * right before each of them.
 */
#include "com/xslt_processor.h"

#include "com/error_info.h"
#include "com/interface_ids.h"
#include "platform/wide_text.h"

namespace worker::engine {

// Version-independent, as "Microsoft.XMLDOM" is: the same generation of the
// component serves all three.
const wchar_t free_threaded_document_progid[] = L"Msxml2.FreeThreadedDOMDocument";

namespace {

const wchar_t template_progid[] = L"Msxml2.XSLTemplate";

// The class is looked up by its ProgID at run time, so a system where it is not registered fails
// here with the lookup's status.
HRESULT create_template(IXSLTemplate** object) {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(template_progid, &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, xsl_template_iid, reinterpret_cast<void**>(object));
}

// A BSTR of `text`; false when memory ran out.
bool put_text(const std::wstring& text, BSTR* out) {
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr;
}

ComponentFailure failure(std::string what, HRESULT status) { return ComponentFailure{std::move(what), status}; }

std::optional<ComponentFailure> add_parameters(IXSLProcessor* processor,
                                               const std::vector<WideParameter>& parameters) {
  for (const WideParameter& parameter : parameters) {
    std::string what = "can't set the parameter " + platform::narrow(parameter.name);
    Bstr name;
    Variant value;
    if (!put_text(parameter.name, name.put()) || !put_text(parameter.value, &V_BSTR(&value.get())))
      return failure(what, E_OUTOFMEMORY);
    // Set only once the string is allocated: from here on the variant counts as holding it, and
    // clearing the variant frees it.
    V_VT(&value.get()) = VT_BSTR;
    // No namespace: a name is passed whole, as it was given.
    HRESULT hr = processor->addParameter(name.get(), value.get(), nullptr);
    if (FAILED(hr)) return failure(what, hr);
  }
  return std::nullopt;
}

}  // namespace

std::vector<WideParameter> wide_parameters_of(const std::vector<std::wstring>& settings) {
  std::vector<WideParameter> parameters;
  for (const std::wstring& setting : settings) {
    // Only the first '=' splits: "a=b=c" gives the name "a" and the value "b=c", and "a=" an empty
    // value. Repeated names all stay in the list.
    std::size_t equals = setting.find(L'=');
    if (equals != std::wstring::npos) parameters.push_back({setting.substr(0, equals), setting.substr(equals + 1)});
  }
  return parameters;
}

// `*result` is written only at the last step, so a failure before it leaves the caller's string as
// it was. Both documents stay the caller's.
std::optional<ComponentFailure> transform_with_parameters(IXMLDOMDocument* source, IXMLDOMDocument* stylesheet,
                                                          const std::vector<WideParameter>& parameters,
                                                          Bstr* result) {
  ComPtr<IXSLTemplate> xslt;
  HRESULT hr = create_template(xslt.put());
  if (FAILED(hr)) return failure("can't create the XSLT template object", hr);
  ComPtr<IXMLDOMNode> node;
  hr = stylesheet->QueryInterface(IID_IXMLDOMNode, node.put_void());
  if (FAILED(hr)) return failure("can't use the stylesheet as a node", hr);
  // The template compiles the stylesheet here; the error object read after
  // a failure must be this call's own.
  clear_error_info();
  hr = xslt->putref_stylesheet(node.get());
  if (FAILED(hr)) {
    return ComponentFailure{"the stylesheet could not be compiled", hr, true,
                            take_error_description(xslt.get(), xsl_template_iid)};
  }
  ComPtr<IXSLProcessor> processor;
  hr = xslt->createProcessor(processor.put());
  if (FAILED(hr)) return failure("can't create the XSLT processor", hr);

  Variant input;
  // A document interface derives from IDispatch, so its pointer goes into the variant without a
  // query.
  V_VT(&input.get()) = VT_DISPATCH;
  V_DISPATCH(&input.get()) = source;
  source->AddRef();  // the variant's own reference, which it releases
  hr = processor->put_input(input.get());
  if (FAILED(hr)) return failure("can't give the XSLT processor the source document", hr);
  if (auto failed = add_parameters(processor.get(), parameters)) return failed;

  // Cleared again, so that a description left by the steps since compiling is not taken for the
  // transformation's.
  clear_error_info();
  VARIANT_BOOL done = VARIANT_FALSE;
  hr = processor->transform(&done);
  if (FAILED(hr)) {
    return ComponentFailure{"the transformation failed", hr, true,
                            take_error_description(processor.get(), xsl_processor_iid)};
  }
  // The whole source is loaded, so one call transforms it all.
  if (done == VARIANT_FALSE) return failure("the transformation did not complete", E_PENDING);
  // No output object was given to the processor, so it gathers the result itself and hands it over
  // here as a string.
  Variant output;
  hr = processor->get_output(&output.get());
  if (FAILED(hr)) return failure("can't read the result of the transformation", hr);
  if (V_VT(&output.get()) != VT_BSTR) return failure("the result of the transformation is no text", DISP_E_TYPEMISMATCH);
  *result->put() = V_BSTR(&output.get());
  // Without this, the variant would free the string that `*result` now holds.
  V_VT(&output.get()) = VT_EMPTY;  // the result owns the text now
  return std::nullopt;
}

}  // namespace worker::engine
