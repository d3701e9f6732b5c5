/*
 * Routes what libxml2 and libxslt report into DiagnosticLog entries. While a DiagnosticCapture
 * lives, structured errors reach add_error, and printf-style text passes through format_text to
 * add_text. A location line and its message arrive in separate calls, so add_text holds the
 * location in the log until the next text completes the entry; feeding it out of order would pair
 * the wrong two. When the capture ends, discarding handlers replace the logging ones, and the
 * libraries no longer hold the log's address.
 */
#include "diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <libxml/globals.h>
#include <libxslt/xsltutils.h>

namespace posix_xmldom {

namespace {

std::string without_line_end(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

std::string format_text(const char* format, va_list arguments) {
  va_list copy;
  // Measuring consumes a va_list, so the first pass works on a copy and the second can still read
  // the arguments from the start.
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  // The extra byte is the string's own terminator: for "abc" the length is 3 and vsnprintf is told
  // 4.
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

void discard_text(void*, const char*, ...) {}
void discard_error(void*, xmlErrorPtr) {}

void add_error_to_log(void* log, xmlErrorPtr error) {
  if (error != nullptr) static_cast<DiagnosticLog*>(log)->add_error(*error);
}

// Reads libxslt's location line: "<kind>[: [file F ][line N ][element E]]",
// where an error outside any stylesheet has the bare kind "error".
bool read_location(const std::string& text, std::string* file, int* line) {
  // A location line has to end in a line feed; a message that merely reads "error" without one
  // stays a message.
  if (text.empty() || text.back() != '\n') return false;
  std::string location = without_line_end(text);
  file->clear();
  *line = 0;
  std::string rest;
  for (const std::string kind : {"runtime error", "compilation error", "error"}) {
    if (location == kind) return true;
    if (location.compare(0, kind.size() + 2, kind + ": ") == 0) {
      rest = location.substr(kind.size() + 2);
      break;
    }
  }
  if (rest.empty()) return false;
  if (rest.compare(0, 8, "element ") == 0) return true;
  if (rest.compare(0, 5, "file ") != 0) return false;
  rest.erase(0, 5);
  // An element name holds no blank, so the last " line " is the location's.
  std::size_t at = rest.rfind(" line ");
  if (at != std::string::npos) {
    *file = rest.substr(0, at);
    *line = std::atoi(rest.c_str() + at + 6);
  } else {
    *file = rest.substr(0, rest.rfind(" element "));
  }
  return true;
}

}  // namespace

void DiagnosticLog::add_error(const xmlError& error) {
  Diagnostic entry{error.level == XML_ERR_WARNING ? Diagnostic::Kind::warning : Diagnostic::Kind::error,
                   {}, 0, {}};
  if (error.file != nullptr) entry.file = error.file;
  entry.line = error.line;
  if (error.message != nullptr) entry.text = without_line_end(error.message);
  entries_.push_back(std::move(entry));
}

void DiagnosticLog::add_text(std::string text, bool from_context) {
  std::string file;
  int line = 0;
  if (read_location(text, &file, &line)) {
    location_pending_ = true;
    pending_file_ = std::move(file);
    pending_line_ = line;
    return;
  }
  text = without_line_end(std::move(text));
  // Tested before the check for empty text, so a located error with an empty message still gets
  // its entry.
  if (location_pending_) {
    location_pending_ = false;
    entries_.push_back({Diagnostic::Kind::error, std::move(pending_file_), pending_line_, std::move(text)});
    return;
  }
  if (text.empty()) return;  // the line end that follows an xsl:message text
  if (!from_context) {
    entries_.push_back({Diagnostic::Kind::error, {}, 0, std::move(text)});
    return;
  }
  Diagnostic note{Diagnostic::Kind::note, {}, 0, std::move(text)};
  // The location comes from the instruction's own document, so a message inside an imported
  // stylesheet names that stylesheet's URL.
  if (context_ != nullptr && context_->inst != nullptr && context_->inst->doc != nullptr) {
    if (context_->inst->doc->URL != nullptr)
      note.file = reinterpret_cast<const char*>(context_->inst->doc->URL);
    note.line = static_cast<int>(xmlGetLineNo(context_->inst));
  }
  entries_.push_back(std::move(note));
}

bool DiagnosticLog::has(Diagnostic::Kind kind) const {
  for (const Diagnostic& entry : entries_)
    if (entry.kind == kind) return true;
  return false;
}

namespace {

// A variadic function cannot pass on its "..." directly, so both entry points hand their va_list
// here and differ only in the flag.
void add_text_to_log(void* log, bool from_context, const char* format, va_list arguments) {
  static_cast<DiagnosticLog*>(log)->add_text(format_text(format, arguments), from_context);
}

void add_to_log(void* log, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  add_text_to_log(log, false, format, arguments);
  va_end(arguments);
}

}  // namespace

void add_to_log_from_context(void* log, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  add_text_to_log(log, true, format, arguments);
  va_end(arguments);
}

// The libraries keep the bare pointer, so the log must outlive the capture. Captures do not nest:
// the end of an inner one silences the outer one too.
DiagnosticCapture::DiagnosticCapture(DiagnosticLog* log) {
  xmlSetStructuredErrorFunc(log, add_error_to_log);
  xmlSetGenericErrorFunc(log, add_to_log);
  xsltSetGenericErrorFunc(log, add_to_log);
}

DiagnosticCapture::~DiagnosticCapture() { discard_diagnostics(); }

// Real functions are installed because a null generic handler would bring back the libraries'
// default, which prints to stderr.
void discard_diagnostics() {
  xmlSetStructuredErrorFunc(nullptr, discard_error);
  xmlSetGenericErrorFunc(nullptr, discard_text);
  xsltSetGenericErrorFunc(nullptr, discard_text);
}

std::string first_line(const std::string& text) {
  return without_line_end(text.substr(0, text.find('\n')));
}

}  // namespace posix_xmldom
