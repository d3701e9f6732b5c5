// The transformation on Windows, through the system's XML DOM component.
#include "worker/transform_files.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <msxml2.h>

#include <cstdio>

#include "com/com_handles.h"
#include "com/encoding_labels.h"
#include "com/error_info.h"
#include "com/file_url.h"
#include "com/safe_document.h"
#include "com/utf8_output.h"
#include "com/xslt_processor.h"
#include "platform/wide_text.h"
#include "protocol/report_file.h"
#include "worker/output_writer.h"

namespace worker {

using protocol::ReportLine;

struct RunDocuments::Held {
  engine::ComPtr<IXMLDOMDocument2> source;
  engine::ComPtr<IXMLDOMDocument2> style;
};

RunDocuments::RunDocuments() : held_(std::make_unique<Held>()) {}

RunDocuments::~RunDocuments() = default;

namespace {

using Run = RunDocuments::Held;

ReportLine component_failure(const std::string& path, const char* what, HRESULT hr) {
  char text[160];
  std::snprintf(text, sizeof text, "%s (HRESULT 0x%08lX)", what,
                static_cast<unsigned long>(static_cast<DWORD>(hr)));
  return ReportLine{path, 0, text};
}

// Reads the document's parseError: its line, then its reason.
HRESULT read_parse_error(IXMLDOMDocument2* document, LONG* line, engine::Bstr* reason) {
  engine::ComPtr<IXMLDOMParseError> error;
  HRESULT hr = document->get_parseError(error.put());
  if (FAILED(hr)) return hr;
  hr = error->get_line(line);
  if (FAILED(hr)) return hr;
  return error->get_reason(reason->put());
}

const wchar_t document_progid[] = L"Microsoft.XMLDOM";

// Loads the file at `path` into a new document of the class `progid` names,
// made safe for its role; `name` is the path as its report lines give it.
std::optional<ReportLine> load_document(IXMLDOMDocument2** document, engine::DocumentRole role,
                                        const std::wstring& path, const std::string& name, const wchar_t* progid) {
  if (auto failed = engine::create_safe_document(progid, role, document))
    return component_failure(name, failed->what.c_str(), failed->status);
  // By its URL, so that the file named is the file read; a path that cannot
  // be made absolute, such as an empty one, as it is, for the component to
  // say what is wrong with it.
  std::wstring url = engine::file_url(path);
  if (url.empty()) url = path;
  engine::Variant source;
  V_BSTR(&source.get()) = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
  if (V_BSTR(&source.get()) == nullptr) return component_failure(name, "can't load the document", E_OUTOFMEMORY);
  V_VT(&source.get()) = VT_BSTR;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  HRESULT hr = (*document)->load(source.get(), &loaded);
  if (FAILED(hr)) return component_failure(name, "can't load the document", hr);
  if (loaded != VARIANT_FALSE) return std::nullopt;
  LONG line = 0;
  engine::Bstr reason;
  hr = read_parse_error(*document, &line, &reason);
  if (FAILED(hr)) return component_failure(name, "can't read why the document did not load", hr);
  return ReportLine{name, line, platform::narrow({reason.get(), reason.length()})};
}

// Whether a reason says anything: the component's may be no more than a line
// end.
bool holds_text(const std::string& reason) {
  return reason.find_first_not_of(" \t\r\n") != std::string::npos;
}

// A failed transformation leaves its reason in the thread's error object
// (`description`, read as the failed interface allows), and the
// stylesheet's parseError empty; a component that did otherwise would tell
// it there. Without either, the status code is all there is.
ReportLine transform_failure(Run& run, const std::string& description, const std::string& style_path,
                             HRESULT failure) {
  if (holds_text(description)) return ReportLine{style_path, 0, description};
  LONG line = 0;
  engine::Bstr reason;
  if (SUCCEEDED(read_parse_error(run.style.get(), &line, &reason))) {
    std::string text = platform::narrow({reason.get(), reason.length()});
    if (holds_text(text)) return ReportLine{style_path, line, text};
  }
  return component_failure(style_path, "the transformation failed", failure);
}

// Through the source's IXMLDOMNode, the interface that declares
// transformNode, whose error objects the source then vouches for.
std::optional<ReportLine> transform(Run& run, const std::string& style_path, engine::Bstr* result) {
  engine::ComPtr<IXMLDOMNode> source;
  engine::ComPtr<IXMLDOMNode> stylesheet;
  HRESULT hr = run.source->QueryInterface(IID_IXMLDOMNode, source.put_void());
  if (SUCCEEDED(hr)) hr = run.style->QueryInterface(IID_IXMLDOMNode, stylesheet.put_void());
  if (FAILED(hr)) return component_failure(style_path, "can't use the documents as nodes", hr);
  // The error object read after a failure must be transformNode's own.
  engine::clear_error_info();
  hr = source->transformNode(stylesheet.get(), result->put());
  if (FAILED(hr))
    return transform_failure(run, engine::take_error_description(source.get(), IID_IXMLDOMNode), style_path, hr);
  return std::nullopt;
}

// Parameters need the component's XSLT processor, and its stylesheet a
// free-threaded document.
std::optional<ReportLine> transform_with(Run& run, const std::string& style_path,
                                         const std::vector<engine::WideParameter>& parameters, engine::Bstr* result) {
  auto failed = engine::transform_with_parameters(run.source.get(), run.style.get(), parameters, result);
  if (!failed) return std::nullopt;
  if (failed->in_the_stylesheet) return transform_failure(run, failed->description, style_path, failed->status);
  return component_failure(style_path, failed->what.c_str(), failed->status);
}

// The result in UTF-8, with the labels by which the component's text says
// it is UTF-16 made to say UTF-8, and nothing else changed.
bool write_result(OutputWriter& output, const engine::Bstr& result) {
  const wchar_t* text = result.get();
  std::size_t written = 0;
  for (const engine::LabelSpan& label : engine::encoding_labels(text, result.length())) {
    if (!engine::write_as_utf8(output, text + written, label.start - written) || !output.write("UTF-8", 5))
      return false;
    written = label.start + label.length;
  }
  return engine::write_as_utf8(output, text + written, result.length() - written);
}

std::optional<ReportLine> write_output(const std::string& path, const ReportChannel& report_channel,
                                       const engine::Bstr& result) {
  OutputWriter output(path, report_channel);
  if (output.create() && write_result(output, result))
    output.write(protocol::report_line_end, sizeof protocol::report_line_end - 1);
  return output.finish();
}

}  // namespace

std::optional<ReportLine> transform_files(RunDocuments& documents, const ReportChannel& report_channel,
                                          const platform::NativeText& source_path,
                                          const platform::NativeText& style_path,
                                          const platform::NativeText& output_path,
                                          const std::vector<platform::NativeText>& settings,
                                          const std::vector<std::string>& /*search_path*/) {
  // The component has no search path; worker_main refuses one before this.
  // The paths and parameters reach the component in the wide text they came
  // in; only the report lines and the output file, 8-bit, have them narrowed.
  const std::string source_name = platform::narrow(source_path);
  const std::string style_name = platform::narrow(style_path);
  const std::vector<engine::WideParameter> parameters = engine::wide_parameters_of(settings);
  // COM stays initialised until the process ends, which the worker's
  // documents outlive (see RunDocuments).
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com)) return component_failure(source_name, "can't initialise COM", com);
  Run& run = documents.held();
  if (auto failure =
          load_document(run.source.put(), engine::DocumentRole::source, source_path, source_name, document_progid))
    return failure;
  const wchar_t* style_progid = parameters.empty() ? document_progid : engine::free_threaded_document_progid;
  if (auto failure =
          load_document(run.style.put(), engine::DocumentRole::stylesheet, style_path, style_name, style_progid))
    return failure;
  engine::Bstr result;
  auto failure =
      parameters.empty() ? transform(run, style_name, &result) : transform_with(run, style_name, parameters, &result);
  if (failure) return failure;
  return write_output(platform::narrow(output_path), report_channel, result);
}

}  // namespace worker
