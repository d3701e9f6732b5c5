// Transforming through the XML DOM component's XSLT template and processor
// objects, which take stylesheet parameters where transformNode takes none.
#pragma once

#include <windows.h>
#include <msxml2.h>

#include <optional>
#include <string>
#include <vector>

#include "com_handles.h"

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

/// Which step of a transformation through the processor failed, and how.
struct ProcessorFailure {
  std::string what;  ///< the step, in words
  HRESULT status;
  /// Compiling or applying the stylesheet failed, so the thread's error
  /// object says why.
  bool in_the_stylesheet;
  /// Then the error object's description, when the failed interface
  /// vouches for it (see error_info.h); else empty.
  std::string description = std::string();
};

/// Compiles `stylesheet`, a loaded free-threaded document, into a template,
/// gives a processor of it `source` as its input and each of `parameters` as
/// a string, transforms, and stores the result text in `*result`.
std::optional<ProcessorFailure> transform_with_parameters(IXMLDOMDocument* source, IXMLDOMDocument* stylesheet,
                                                          const std::vector<WideParameter>& parameters,
                                                          Bstr* result);
