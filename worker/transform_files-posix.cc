// The transformation on POSIX, through libxml2 and libxslt: parse both
// documents, compile the stylesheet, apply it, and serialize the result
// into the output file. libxml2 and libxslt decide what failed, by their
// results and state, as xsltproc does; their diagnostics only describe it.
#include "worker/transform_files.h"

#include <cerrno>
#include <new>

#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>
#include <libxslt/xslt.h>

#include "libxslt/diagnostics.h"
#include "libxslt/document_parsing.h"
#include "libxslt/exslt_loading.h"
#include "libxslt/file_input.h"
#include "libxslt/files_read.h"
#include "libxslt/library_handles.h"
#include "libxslt/library_setup.h"
#include "libxslt/memory.h"
#include "libxslt/result_output.h"
#include "libxslt/run_output_place.h"
#include "libxslt/search_path.h"
#include "libxslt/stylesheet_checks.h"
#include "libxslt/stylesheet_parameters.h"
#include "libxslt/written_documents.h"
#include "platform/system_error.h"
#include "protocol/stylesheet_parameter.h"
#include "worker/output_writer.h"
#include "worker/refused_run.h"

namespace worker {

using protocol::ReportLine;
using protocol::StylesheetParameter;

// Declared in the order they depend on each other: each is destroyed before
// those above it.
struct RunDocuments::Held {
  engine::Document source;
  engine::Document style;  // until it is compiled, and then the stylesheet's
  engine::Stylesheet stylesheet;
  engine::Document result;
};

RunDocuments::RunDocuments() : held_(std::make_unique<Held>()) {}

RunDocuments::~RunDocuments() = default;

namespace {

using Run = RunDocuments::Held;

std::string url_of(xmlDocPtr doc) {
  return doc != nullptr && doc->URL != nullptr ? reinterpret_cast<const char*>(doc->URL) : "";
}

// A failure as the report line that names the document at `path`.
ReportLine named(const std::string& path, engine::Failure failure) {
  return ReportLine{path, failure.line, std::move(failure.reason)};
}

// How each step's outcome becomes the run's: this is where a lack of memory
// is decided and worded. A step during which memory ran out failed for want
// of it, whatever else it returned or reported: libxml2 and libxslt go on
// without what they found no memory for (XInclude leaves an include out, for
// one), and the worker's own callbacks drop what they cannot keep.
std::optional<ReportLine> outcome(const std::string& path, std::optional<ReportLine> failure) {
  if (engine::memory_ran_out()) return ReportLine{path, 0, platform::describe(platform::SystemError{ENOMEM})};
  return failure;
}

// A path is a file name: `at10:30.xml` or `a%41.xml` names that very file,
// and relative references resolve against its directory. Only an absolute
// URI that names no file is read as a URI.
std::optional<ReportLine> load_document(const std::string& path, engine::Document* doc) {
  // parse_file names the log's document once it knows the name it is read under.
  engine::DiagnosticLog log("");
  engine::Parsed parsed;
  {
    engine::DiagnosticCapture capture(&log);
    parsed = engine::parse_file(path, engine::parse_options, &log);
  }
  doc->reset(parsed.doc);
  if (*doc != nullptr) return std::nullopt;
  return named(path, std::move(parsed.failure));
}

std::optional<ReportLine> compile_stylesheet(Run& run, const std::string& path) {
  engine::DiagnosticLog log(url_of(run.style.get()));
  {
    engine::DiagnosticCapture capture(&log);
    if (!engine::load_exslt_if_declared(run.style.get())) return named(path, log.first_error(""));
    run.stylesheet.reset(xsltParseStylesheetDoc(run.style.get()));
  }
  // A stylesheet, even one with errors, holds the tree it was compiled from.
  if (run.stylesheet != nullptr) static_cast<void>(run.style.release());
  if (run.stylesheet == nullptr || run.stylesheet->errors > 0)
    return named(path, log.first_error("the stylesheet could not be compiled"));
  if (auto unknown = engine::find_unknown_instruction(run.stylesheet.get())) return named(path, std::move(*unknown));
  return std::nullopt;
}

// Files that the stylesheet writes go beneath the output file's directory;
// hrefs resolve against the output file, as libxslt resolves them when it
// is told the output file.
std::optional<ReportLine> transform(Run& run, const std::string& style_path, engine::WrittenDocuments& written,
                                    const std::vector<StylesheetParameter>& parameters) {
  // Two names that are one only once the stylesheet's prefixes resolve have
  // no one value, as a name given twice has none: refused as the front end
  // refuses that, before anything is written.
  if (auto repeated = engine::find_repeated_parameter(run.stylesheet.get(), parameters))
    throw RefusedRun{protocol::repeated_parameter_message(*repeated->repeated, *repeated->earlier)};
  if (engine::security_prefs() == nullptr) throw std::bad_alloc();
  engine::DiagnosticLog log(url_of(run.stylesheet->doc));
  engine::DiagnosticCapture capture(&log);
  int state;
  {
    engine::TransformContext context(xsltNewTransformContext(run.stylesheet.get(), run.source.get()));
    if (context == nullptr) throw std::bad_alloc();
    xsltSetCtxtParseOptions(context.get(), engine::parse_options);
    xsltSetCtxtSecurityPrefs(engine::security_prefs(), context.get());
    log.watch(context.get());
    written.watch(context.get());
    xsltSetTransformErrorFunc(context.get(), &log, engine::add_to_log_from_context);
    if (!engine::set_string_parameters(context.get(), parameters))
      return named(style_path, log.first_error("a parameter could not be set"));
    run.result.reset(xsltApplyStylesheetUser(run.stylesheet.get(), run.source.get(), nullptr, written.output_url(),
                                             nullptr, context.get()));
    written.check_output_clash(run.result.get());
    state = written.state_without_output_check(context->state);
    written.watch(nullptr);
    log.watch(nullptr);
  }
  // Stopped: by an error such as runaway recursion, or else by
  // xsl:message terminate="yes", whose text then says why.
  if (state == XSLT_STATE_STOPPED) {
    engine::Failure stop = log.first_error("");
    if (stop.reason.empty()) {
      auto message = log.last_message();
      stop = message ? *message : engine::Failure{0, "the transformation was terminated"};
    }
    return named(style_path, std::move(stop));
  }
  if (run.result == nullptr || state == XSLT_STATE_ERROR)
    return named(style_path, log.first_error("the transformation failed"));
  return std::nullopt;
}

// The stylesheet wrote the output itself and left the main result empty:
// that document is the output, as xsltproc leaves it, with no line end added.
std::optional<ReportLine> put_written_output_in_place(engine::WrittenDocuments& written,
                                                      const std::string& output_path) {
  if (auto failure = written.put_output_in_place()) return named(output_path, std::move(*failure));
  return std::nullopt;
}

}  // namespace

std::optional<ReportLine> transform_files(RunDocuments& documents, const ReportChannel& report_channel,
                                          const std::string& source_path,
                                          const std::string& style_path,
                                          const std::string& output_path,
                                          const std::vector<std::string>& settings,
                                          const std::vector<std::string>& search_path) {
  std::vector<StylesheetParameter> parameters = protocol::parameters_of(settings);
  // The document being worked on, which a lack of memory is reported for.
  const std::string* current = &source_path;
  try {
    engine::prepare_libraries();
    engine::forget_files_read();
    engine::set_search_path(search_path);
    // Before anything is read, so that nothing done to the names on the way
    // to the output meanwhile can move it.
    engine::take_output_place(output_path);
    Run& run = documents.held();
    if (auto failure = outcome(source_path, load_document(source_path, &run.source))) return failure;
    current = &style_path;
    if (auto failure = outcome(style_path, load_document(style_path, &run.style))) return failure;
    if (auto failure = outcome(style_path, compile_stylesheet(run, style_path))) return failure;
    engine::WrittenDocuments written(output_path);
    if (auto failure = outcome(style_path, transform(run, style_path, written, parameters))) return failure;
    current = &output_path;
    if (written.wrote_output()) return outcome(output_path, put_written_output_in_place(written, output_path));
    OutputWriter output(output_path, report_channel,
                        [&output_path](platform::ReplacementFile& file, platform::SystemError* error) {
                          return engine::start_output_file(file, output_path, error);
                        });
    if (output.create()) engine::write_result(run.result.get(), run.stylesheet.get(), output);
    return outcome(output_path, output.finish());
  } catch (const std::bad_alloc&) {
    engine::note_memory_ran_out();
    return outcome(*current, std::nullopt);
  }
}

}  // namespace worker
