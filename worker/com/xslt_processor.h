// Transforming through the XML DOM component's XSLT template and processor
// objects, which take stylesheet parameters where transformNode takes none.
#pragma once

#include <windows.h>
#include <msxml2.h>

#include <optional>
#include <string>
#include <vector>

#include "com/com_handles.h"
#include "com/component_failure.h"

namespace worker::engine {

/// The ProgID of the free-threaded document that a template's stylesheet
/// must be; the component's documentation requires one.
extern const wchar_t free_threaded_document_progid[];

/// Sets the stylesheet's top-level parameter `name` to the string `value`:
/// the worker's wide argument name=value, split as parameter_of
/// (protocol/stylesheet_parameter.h) splits the front end's, at its first '='.
struct WideParameter {
  std::wstring name;
  std::wstring value;
};

/// The parameters that `settings` set, in their order; a setting without '='
/// is left out.
std::vector<WideParameter> wide_parameters_of(const std::vector<std::wstring>& settings);

/// Compiles `stylesheet`, a loaded free-threaded document, into a template,
/// gives a processor of it `source` as its input and each of `parameters` as
/// a string, transforms, and stores the result text in `*result`. Returns
/// the step that failed, if one did.
std::optional<ComponentFailure> transform_with_parameters(IXMLDOMDocument* source, IXMLDOMDocument* stylesheet,
                                                          const std::vector<WideParameter>& parameters,
                                                          Bstr* result);

}  // namespace worker::engine
