#include "libxslt/diagnostics.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <libxml/globals.h>
#include <libxslt/xsltutils.h>

#include "libxslt/document_parsing.h"
#include "libxslt/memory.h"

namespace worker::engine {

namespace {

std::string first_line(const char* text) {
  std::string line(text, std::strcspn(text, "\r\n"));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string format_text(const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

bool is_error_kind(const char* kind) {
  return std::strcmp(kind, "error") == 0 || std::strcmp(kind, "runtime error") == 0 ||
         std::strcmp(kind, "compilation error") == 0;
}

}  // namespace

// libxslt reports where an error happened in a call of its own, made with
// one of these formats (xsltPrintErrorContext); the message follows in the
// next call. Only the format tells them apart from text a stylesheet wrote.
std::optional<DiagnosticLog::Diagnostic> DiagnosticLog::read_location(const char* format, va_list arguments) {
  va_list a;
  va_copy(a, arguments);
  std::optional<Diagnostic> location;
  auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
  if (std::strcmp(format, "%s: file %s line %d element %s\n") == 0) {
    va_arg(a, const char*);
    const char* file = va_arg(a, const char*);
    location = Diagnostic{text(file), va_arg(a, int), {}};
  } else if (std::strcmp(format, "%s: file %s line %ld element %s\n") == 0) {
    va_arg(a, const char*);
    const char* file = va_arg(a, const char*);
    location = Diagnostic{text(file), va_arg(a, long), {}};
  } else if (std::strcmp(format, "%s: file %s line %d\n") == 0) {
    va_arg(a, const char*);
    const char* file = va_arg(a, const char*);
    location = Diagnostic{text(file), va_arg(a, int), {}};
  } else if (std::strcmp(format, "%s: file %s line %ld\n") == 0) {
    va_arg(a, const char*);
    const char* file = va_arg(a, const char*);
    location = Diagnostic{text(file), va_arg(a, long), {}};
  } else if (std::strcmp(format, "%s: file %s element %s\n") == 0 ||
             std::strcmp(format, "%s: file %s\n") == 0) {
    va_arg(a, const char*);
    location = Diagnostic{text(va_arg(a, const char*)), 0, {}};
  } else if (std::strcmp(format, "%s: element %s\n") == 0) {
    location = Diagnostic{};
  } else if (std::strcmp(format, "%s\n") == 0) {
    const char* kind = va_arg(a, const char*);
    if (kind != nullptr && is_error_kind(kind)) location = Diagnostic{};
  }
  va_end(a);
  return location;
}

namespace {

// libxslt counts these as warnings although they leave the stylesheet
// usable: a version other than 1.0 selects forwards-compatible processing.
bool is_harmless_notice(const std::string& text) {
  static const char version_notice[] = "xsl:version: only 1.1 features are supported";
  return text.compare(0, sizeof version_notice - 1, version_notice) == 0;
}

// Lines of libxslt's that only say that something failed: what failed is
// the error before them.
bool says_only_that_it_failed(const std::string& text) { return text == "XPath evaluation returned no result."; }

bool says_what_could_not_be_compiled(const std::string& text) {
  return text.find("could not compile") != std::string::npos;
}

// libxml2 begins some messages with the name of its function ("xmlXPathCompOpEval:
// function f not found"), which tells a user nothing.
std::string without_function_name(const std::string& text) {
  std::size_t colon = text.find(": ");
  if (colon == std::string::npos || text.compare(0, 3, "xml") != 0) return text;
  for (std::size_t i = 0; i < colon; ++i)
    if (!std::isalnum(static_cast<unsigned char>(text[i]))) return text;
  return text.substr(colon + 2);
}

// The reason of a located error, with the error that caused it: the first
// specific one, said once.
std::string with_cause(const std::optional<std::string>& cause, const std::string& text) {
  if (!cause || cause->empty() || *cause == text) return text;
  if (says_only_that_it_failed(text)) return without_function_name(*cause);
  if (says_what_could_not_be_compiled(text)) return without_function_name(*cause) + ": " + text;
  return text;
}

void discard_text(void*, const char*, ...) {}
void discard_error(void*, xmlErrorPtr) {}

// The functions below are called from libxml2's and libxslt's C frames, which
// nothing may throw through: a diagnostic that cannot be kept for want of
// memory is dropped, and memory_ran_out() then says so.
void add_error_to_log(void* log, xmlErrorPtr error) {
  if (error == nullptr) return;
  try {
    static_cast<DiagnosticLog*>(log)->add_error(*error);
  } catch (...) {
    note_memory_ran_out();
  }
}

void add_call_to_log(void* log, bool from_context, const char* format, va_list arguments) {
  try {
    static_cast<DiagnosticLog*>(log)->add_call(from_context, format, arguments);
  } catch (...) {
    note_memory_ran_out();
  }
}

void add_to_log(void* log, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  add_call_to_log(log, false, format, arguments);
  va_end(arguments);
}

}  // namespace

std::string in_other_document(const std::string& file, long line, const std::string& reason) {
  return display_name(file.c_str()) + " line " + std::to_string(line) + ": " + reason;
}

void DiagnosticLog::add(Diagnostic entry, bool warning) {
  if (warning) {
    if (!first_warning_) first_warning_ = std::move(entry);
    return;
  }
  if (entry.line <= 0) {
    // libxml2's XPath errors come without a location, before libxslt's
    // located line about the instruction they stopped.
    if (!cause_) cause_ = entry.text;
  } else {
    if (!first_in_document_ && entry.file == document_) {
      first_in_document_ = entry;
      first_in_document_->text = with_cause(cause_, entry.text);
    }
    cause_.reset();
  }
  if (!first_error_) first_error_ = std::move(entry);
}

void DiagnosticLog::add_error(const xmlError& error) {
  Diagnostic entry{error.file != nullptr ? error.file : "", error.line,
                   error.message != nullptr ? first_line(error.message) : ""};
  add(std::move(entry), error.level == XML_ERR_WARNING);
}

void DiagnosticLog::add_call(bool from_context, const char* format, va_list arguments) {
  if (format == nullptr) return;
  if (auto location = read_location(format, arguments)) {
    pending_location_ = std::move(location);
    return;
  }
  std::string text = format_text(format, arguments);
  if (pending_location_) {
    Diagnostic entry = std::move(*pending_location_);
    pending_location_.reset();
    entry.text = first_line(text.c_str());
    bool notice = is_harmless_notice(entry.text);
    add(std::move(entry), notice);
    return;
  }
  if (!from_context) {
    std::string line = first_line(text.c_str());
    if (!line.empty()) add(Diagnostic{{}, 0, std::move(line)}, false);
    return;
  }
  // xsl:message: its text, then a line end of its own when the text has none.
  if (text == "\n") return;
  Diagnostic message{{}, 0, std::move(text)};
  if (context_ != nullptr && context_->inst != nullptr && context_->inst->doc != nullptr) {
    if (context_->inst->doc->URL != nullptr)
      message.file = reinterpret_cast<const char*>(context_->inst->doc->URL);
    message.line = xmlGetLineNo(context_->inst);
  }
  last_message_ = std::move(message);
}

Failure DiagnosticLog::first_error(const char* fallback) const {
  if (first_in_document_) return Failure{first_in_document_->line, first_in_document_->text};
  if (!first_error_) return Failure{0, fallback};
  if (first_error_->file.empty() || first_error_->line <= 0) return Failure{0, first_error_->text};
  return Failure{0, in_other_document(first_error_->file, first_error_->line, first_error_->text)};
}

Failure DiagnosticLog::first_problem(const char* fallback) const {
  if (first_error_) return Failure{first_error_->line, first_error_->text};
  if (first_warning_) return Failure{first_warning_->line, first_warning_->text};
  return Failure{0, fallback};
}

std::optional<Failure> DiagnosticLog::last_message() const {
  if (!last_message_) return std::nullopt;
  long line = last_message_->file == document_ ? last_message_->line : 0;
  return Failure{line, last_message_->text};
}

void add_to_log_from_context(void* log, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  add_call_to_log(log, true, format, arguments);
  va_end(arguments);
}

DiagnosticCapture::DiagnosticCapture(DiagnosticLog* log) {
  xmlSetStructuredErrorFunc(log, add_error_to_log);
  xmlSetGenericErrorFunc(log, add_to_log);
  xsltSetGenericErrorFunc(log, add_to_log);
}

DiagnosticCapture::~DiagnosticCapture() { discard_diagnostics(); }

DiagnosticPause::DiagnosticPause()
    : structured_(xmlStructuredError),
      structured_context_(xmlStructuredErrorContext),
      generic_(xmlGenericError),
      generic_context_(xmlGenericErrorContext),
      xslt_generic_(xsltGenericError),
      xslt_generic_context_(xsltGenericErrorContext) {
  discard_diagnostics();
}

DiagnosticPause::~DiagnosticPause() {
  xmlSetStructuredErrorFunc(structured_context_, structured_);
  xmlSetGenericErrorFunc(generic_context_, generic_);
  xsltSetGenericErrorFunc(xslt_generic_context_, xslt_generic_);
}

void discard_diagnostics() {
  xmlSetStructuredErrorFunc(nullptr, discard_error);
  xmlSetGenericErrorFunc(nullptr, discard_text);
  xsltSetGenericErrorFunc(nullptr, discard_text);
}

}  // namespace worker::engine
