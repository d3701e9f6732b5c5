/*
 * Parses a file while its diagnostics are captured and, if no tree results, looks for the most
 * telling reason: first the system's, then the log's.
 */
#include "document_loading.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <libxml/parser.h>

#include "diagnostics.h"
#include "file_input.h"
#include "library_setup.h"

namespace posix_xmldom {

namespace {

// libxml2 reports a file it cannot open only as a warning about an external
// entity; the system's own reason says more.
std::string why_unreadable(const std::string& path) {
  // The file is opened a second time just to learn errno; if that succeeds, the empty result sends
  // the caller to the log.
  int fd = open_local_file(path.c_str());
  if (fd == -1) return std::string("can't open the file: ") + std::strerror(errno);
  close(fd);
  return {};
}

DomError describe_failure(const DiagnosticLog& log, const std::string& path) {
  std::string reason = why_unreadable(path);
  if (!reason.empty()) return dom_error(0, reason);
  for (const Diagnostic& entry : log.entries()) {
    if (entry.kind == Diagnostic::Kind::error) return dom_error(entry.line, first_line(entry.text));
  }
  // Without an error entry, the first entry with text, such as a warning, still beats the generic
  // sentence.
  for (const Diagnostic& entry : log.entries()) {
    if (!entry.text.empty()) return dom_error(entry.line, first_line(entry.text));
  }
  return dom_error(0, "the document could not be parsed");
}

}  // namespace

XmlDoc load_xml_file(const std::string& path, DomError* error) {
  prepare_libraries();
  // c_str() would end at the NUL, so "a.xml\0b" would open a.xml instead.
  if (path.find('\0') != std::string::npos) {
    *error = dom_error(0, "the path holds a NUL character");
    return nullptr;
  }
  DiagnosticLog log;
  XmlDoc doc;
  {
    DiagnosticCapture capture(&log);
    doc.reset(xmlReadFile(path.c_str(), nullptr, parse_options));
  }
  if (doc == nullptr) *error = describe_failure(log, path);
  return doc;
}

}  // namespace posix_xmldom
