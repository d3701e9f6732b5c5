// Capturing what libxml2 and libxslt report, so that nothing reaches a
// console and a failure can be described by its first diagnostic. Whether a
// step failed is never read from here: that is libxml2's and libxslt's own
// result and state. The log keeps only what a report line can need, however
// much a run reports.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>

#include <libxml/xmlerror.h>
#include <libxslt/xsltInternals.h>

namespace worker::engine {

/// What went wrong in one document, before the run names the document in
/// its report line: the line there (0 when unknown) and the reason. Every
/// step of the transformation describes its failure so.
struct Failure {
  long line = 0;
  std::string reason;
};

/// The reason of a failure at `line` of `file` (a URL), a document other
/// than the one the report line names: "FILE line LINE: REASON".
std::string in_other_document(const std::string& file, long line, const std::string& reason);

/// What one load, compilation or transformation reported.
class DiagnosticLog {
 public:
  /// `document` is the URL of the document whose lines a report gives.
  explicit DiagnosticLog(std::string document) : document_(std::move(document)) {}

  /// The document's URL once it is known to differ, before anything about
  /// it is reported: a document named by a URI is known by the file that
  /// the catalogs map it to.
  void set_document(std::string document) { document_ = std::move(document); }

  /// Records libxml2's structured error.
  void add_error(const xmlError& error);
  /// Records one call of libxslt's error function. libxslt reports an error
  /// as a call that gives its location, with a format of its own, and one
  /// that gives the message; text that comes without a location through a
  /// transformation's own error function is xsl:message output.
  void add_call(bool from_context, const char* format, va_list arguments);
  /// Messages then take the line of the instruction that `context` is
  /// executing, which for xsl:message is the message itself.
  void watch(xsltTransformContextPtr context) { context_ = context; }

  /// The first error located in the document, its reason the error without
  /// a location that caused it where the located one only says that
  /// something failed; else the first error anywhere (naming its file and
  /// line in the reason); else `fallback` at line 0.
  Failure first_error(const char* fallback) const;
  /// The first error with its own line, else the first warning, else
  /// `fallback`: what a document that failed to parse is described by.
  Failure first_problem(const char* fallback) const;
  /// The last xsl:message, with its line when it stands in the document.
  std::optional<Failure> last_message() const;

 private:
  // One diagnostic: the document its line belongs to (empty when unknown),
  // the line (0 when unknown), the first line of its message.
  struct Diagnostic {
    std::string file;
    long line = 0;
    std::string text;
  };

  void add(Diagnostic entry, bool warning);
  static std::optional<Diagnostic> read_location(const char* format, va_list arguments);

  std::string document_;
  xsltTransformContextPtr context_ = nullptr;
  std::optional<Diagnostic> first_in_document_;
  std::optional<Diagnostic> first_error_;
  std::optional<Diagnostic> first_warning_;
  std::optional<Diagnostic> last_message_;
  std::optional<Diagnostic> pending_location_;
  std::optional<std::string> cause_;  // the first error without a location since the last located one
};

/// Sends every libxml2 and libxslt diagnostic of this thread into `log` for
/// its lifetime, then back to being discarded.
class DiagnosticCapture {
 public:
  explicit DiagnosticCapture(DiagnosticLog* log);
  ~DiagnosticCapture();
  DiagnosticCapture(const DiagnosticCapture&) = delete;
  DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;
};

/// Discards what libxml2 and libxslt report for its lifetime, then sends
/// their diagnostics where they went before: for work that is no part of the
/// document at hand, such as reading the catalogs.
class DiagnosticPause {
 public:
  DiagnosticPause();
  ~DiagnosticPause();
  DiagnosticPause(const DiagnosticPause&) = delete;
  DiagnosticPause& operator=(const DiagnosticPause&) = delete;

 private:
  xmlStructuredErrorFunc structured_;
  void* structured_context_;
  xmlGenericErrorFunc generic_;
  void* generic_context_;
  xmlGenericErrorFunc xslt_generic_;
  void* xslt_generic_context_;
};

/// Makes libxml2 and libxslt discard their diagnostics.
void discard_diagnostics();

/// The error function for xsltSetTransformErrorFunc, feeding the
/// DiagnosticLog given as its context.
void add_to_log_from_context(void* log, const char* format, ...);

}  // namespace worker::engine
