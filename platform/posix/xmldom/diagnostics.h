// Capturing what libxml2 and libxslt would print, so that nothing reaches a
// console and a failure can be described by its first diagnostic.
#pragma once

#include <string>
#include <vector>

#include <libxml/xmlerror.h>
#include <libxslt/xsltInternals.h>

namespace posix_xmldom {

struct Diagnostic {
  enum class Kind {
    error,    ///< a parser, XPath or libxslt error
    warning,  ///< a parser warning
    note,     ///< xsl:message output
  };
  Kind kind;
  std::string file;  ///< the document the line belongs to; empty when unknown
  int line = 0;      ///< 0 when unknown
  std::string text;  ///< without its trailing line end
};

/// Collects diagnostics in the order they were reported.
class DiagnosticLog {
 public:
  /// Records libxml2's structured error.
  void add_error(const xmlError& error);
  /// Records one piece of text that a generic error function received. libxslt
  /// reports an error as a location line ("runtime error: file F line N
  /// element E") and then the message, each in a call of its own. Text
  /// without a location is an error too, unless it came through a transform
  /// context's own error function (`from_context`), where it is the output of
  /// xsl:message.
  void add_text(std::string text, bool from_context);
  /// Notes without a location then take the line of the instruction that
  /// `context` is executing, which for xsl:message is the message itself.
  void watch(xsltTransformContextPtr context) { context_ = context; }

  const std::vector<Diagnostic>& entries() const { return entries_; }
  bool has(Diagnostic::Kind kind) const;

 private:
  std::vector<Diagnostic> entries_;
  xsltTransformContextPtr context_ = nullptr;
  bool location_pending_ = false;
  std::string pending_file_;
  int pending_line_ = 0;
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

/// Makes libxml2 and libxslt discard their diagnostics.
void discard_diagnostics();

/// The error function for xsltSetTransformErrorFunc, feeding the
/// DiagnosticLog given as its context.
void add_to_log_from_context(void* log, const char* format, ...);

/// The first line of `text`.
std::string first_line(const std::string& text);

}  // namespace posix_xmldom
