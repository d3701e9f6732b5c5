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

namespace engine {

struct Diagnostic {
  std::string file;  ///< the document the line belongs to; empty when unknown
  long line = 0;     ///< 0 when unknown
  std::string text;  ///< the first line of the message
};

/// A failure's line and reason, as a report line gives them.
struct Description {
  long line = 0;
  std::string reason;
};

/// The reason of a failure for want of memory, in the words of the system's
/// error number for it, as every error number is worded.
std::string out_of_memory();

/// What one load, compilation or transformation reported.
class DiagnosticLog {
 public:
  /// `document` is the URL of the document whose lines a report gives.
  explicit DiagnosticLog(std::string document) : document_(std::move(document)) {}

  /// Records libxml2's structured error.
  void add_error(const xmlError& error);
  /// Records one call of libxslt's error function. libxslt reports an error
  /// as a call that gives its location, with a format of its own, and one
  /// that gives the message; text that comes without a location through a
  /// transformation's own error function is xsl:message output.
  void add_call(bool from_context, const char* format, va_list arguments);
  /// Remembers that a diagnostic was lost for want of memory.
  void note_lost_diagnostic() { lost_diagnostic_ = true; }
  /// Messages then take the line of the instruction that `context` is
  /// executing, which for xsl:message is the message itself.
  void watch(xsltTransformContextPtr context) { context_ = context; }

  /// The first error located in the document, its reason the error without
  /// a location that caused it where the located one only says that
  /// something failed; else the first error anywhere (naming its file and
  /// line in the reason); else `fallback` at line 0.
  Description first_error(const char* fallback) const;
  /// The first error with its own line, else the first warning, else
  /// `fallback`: what a document that failed to parse is described by.
  Description first_problem(const char* fallback) const;
  /// The last xsl:message, with its line when it stands in the document.
  std::optional<Description> last_message() const;

 private:
  void add(Diagnostic entry, bool warning);

  std::string document_;
  xsltTransformContextPtr context_ = nullptr;
  std::optional<Diagnostic> first_in_document_;
  std::optional<Diagnostic> first_error_;
  std::optional<Diagnostic> first_warning_;
  std::optional<Diagnostic> last_message_;
  std::optional<Diagnostic> pending_location_;
  std::optional<std::string> cause_;  // the first error without a location since the last located one
  bool lost_diagnostic_ = false;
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

}  // namespace engine
