/*
 * Picks the log entry that best explains a failure and turns it into a DomError.
 */
#include "failure_description.h"

namespace posix_xmldom {

DomError describe_first(const DiagnosticLog& log, const std::string& url,
                        bool (*counts)(const Diagnostic&), const char* fallback) {
  const Diagnostic* first = nullptr;
  for (const Diagnostic& entry : log.entries()) {
    if (!counts(entry)) continue;
    if (entry.line > 0 && entry.file == url) return dom_error(entry.line, first_line(entry.text));
    if (first == nullptr) first = &entry;
  }
  if (first == nullptr) return dom_error(0, fallback);
  std::string reason = first_line(first->text);
  if (!first->file.empty() && first->line > 0)
    reason = first->file + " line " + std::to_string(first->line) + ": " + reason;
  return dom_error(0, reason);
}

}  // namespace posix_xmldom
