#include "stylesheet_compiling.h"

#include <cstring>

#include <libxml/encoding.h>
#include <libxslt/imports.h>
#include <libxslt/xslt.h>

#include "diagnostics.h"
#include "exslt_loading.h"
#include "failure_description.h"

namespace posix_xmldom {

namespace {

// libxslt counts these as warnings although they leave the stylesheet
// usable: a version other than 1.0 selects forwards-compatible processing.
bool is_harmless_notice(const std::string& text) {
  static const std::string version_notice = "xsl:version: only 1.1 features are supported";
  return text.compare(0, version_notice.size(), version_notice) == 0;
}

// Some faults, such as an unknown xsl: instruction, are only reported, not
// counted in style->errors, so every report but a warning of the parser
// counts as a fault.
bool is_fault(const Diagnostic& entry) {
  return entry.kind != Diagnostic::Kind::warning && !is_harmless_notice(entry.text);
}

bool has_fault(const DiagnosticLog& log) {
  for (const Diagnostic& entry : log.entries())
    if (is_fault(entry)) return true;
  return false;
}

bool names_utf8(const xmlChar* encoding) {
  xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding));
  if (handler == nullptr) return false;
  bool utf8 = xmlStrcasecmp(BAD_CAST handler->name, BAD_CAST "UTF-8") == 0;
  xmlCharEncCloseFunc(handler);
  return utf8;
}

// An encoding named by xsl:output, in this stylesheet or an imported one,
// gives way to UTF-8; one that names UTF-8 already stays as written, so the
// declaration reads exactly as the stylesheet asks.
void serialize_as_utf8(xsltStylesheetPtr style) {
  const xmlChar* encoding;
  XSLT_GET_IMPORT_PTR(encoding, style, encoding)
  if (encoding == nullptr || names_utf8(encoding)) return;
  xmlFree(style->encoding);
  style->encoding = xmlStrdup(BAD_CAST "UTF-8");
}

}  // namespace

Stylesheet compile_stylesheet(XmlDoc* tree, DomError* error) {
  std::string url = (*tree)->URL ? reinterpret_cast<const char*>((*tree)->URL) : "";
  DiagnosticLog log;
  Stylesheet style;
  {
    DiagnosticCapture capture(&log);
    load_exslt_if_declared(tree->get());
    style.reset(xsltParseStylesheetDoc(tree->get()));
  }
  // A stylesheet that was made owns the tree, also when it is then rejected.
  if (style != nullptr) static_cast<void>(tree->release());
  if (style == nullptr || style->errors > 0 || has_fault(log)) {
    *error = describe_first(log, url, is_fault, "the stylesheet could not be compiled");
    return nullptr;
  }
  serialize_as_utf8(style.get());
  return style;
}

}  // namespace posix_xmldom
