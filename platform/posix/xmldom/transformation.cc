/*
 * Runs a compiled stylesheet over a source tree and delivers the result as text and as a tree. A
 * log captures the run, and a transform context carries the parse options, security preferences
 * and error function, all set before the stylesheet is applied. The context's final state and the
 * log together decide whether the run failed and which entry explains it. A good result has its
 * HTML charset adjusted before it is serialized.
 */
#include "transformation.h"

#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include "diagnostics.h"
#include "failure_description.h"
#include "library_setup.h"
#include "result_text.h"

namespace posix_xmldom {

namespace {

bool is_error(const Diagnostic& entry) { return entry.kind == Diagnostic::Kind::error; }
bool is_note(const Diagnostic& entry) { return entry.kind == Diagnostic::Kind::note; }

std::string url_of(xsltStylesheetPtr style) {
  return style->doc && style->doc->URL ? reinterpret_cast<const char*>(style->doc->URL) : "";
}

// One line, as a report line is: the message's own line ends become blanks.
std::string on_one_line(const std::string& text) {
  // "a\r\nb" becomes "a b": a run of line ends gives one blank, and leading ones give none.
  std::string line;
  for (char c : text) {
    bool end = c == '\n' || c == '\r';
    if (!end) line += c;
    else if (!line.empty() && line.back() != ' ') line += ' ';
  }
  return line;
}

// libxslt stops for errors such as an undefined variable too; without one,
// xsl:message terminate="yes" stopped it, and its text is the last note.
DomError describe_stop(const DiagnosticLog& log, const std::string& url) {
  if (log.has(Diagnostic::Kind::error))
    return describe_first(log, url, is_error, "the transformation was terminated");
  for (auto entry = log.entries().rbegin(); entry != log.entries().rend(); ++entry) {
    if (!is_note(*entry)) continue;
    // A note from an imported stylesheet has a line number that means nothing in the main one, so
    // it is reported as 0.
    LONG line = entry->file == url ? entry->line : 0;
    return dom_error(line, on_one_line(entry->text));
  }
  return dom_error(0, "the transformation was terminated");
}

// Without an xsl:output method, libxslt chooses HTML by looking at the result's root element, and
// the document's type records that choice.
bool is_html_result(xmlDocPtr result, xsltStylesheetPtr style) {
  const xmlChar* method;
  XSLT_GET_IMPORT_PTR(method, style, method)
  if (method == nullptr) return result->type == XML_HTML_DOCUMENT_NODE;
  return xmlStrEqual(method, BAD_CAST "html");
}

// libxslt rewrites the http-equiv meta element to the output encoding but
// leaves the charset attribute of <meta charset="..."> alone. The walk is
// iterative: a result tree can be deeper than the stack would like.
void declare_utf8_charset(xmlDocPtr result) {
  xmlNodePtr node = result->children;
  while (node != nullptr) {
    bool element = node->type == XML_ELEMENT_NODE;
    if (element && xmlStrcasecmp(node->name, BAD_CAST "meta") == 0 &&
        xmlHasProp(node, BAD_CAST "charset") != nullptr) {
      xmlSetProp(node, BAD_CAST "charset", BAD_CAST "UTF-8");
    }
    // Only elements are entered; the children of other node types are passed over.
    if (element && node->children != nullptr) {
      node = node->children;
      continue;
    }
    // Climbs until an ancestor has a next sibling. From a meta that is last in head, it reaches
    // head and goes on to body; arriving at the document node ends the walk.
    while (node != nullptr && node->next == nullptr) {
      node = node->parent;
      if (node == reinterpret_cast<xmlNodePtr>(result)) return;
    }
    if (node != nullptr) node = node->next;
  }
}

}  // namespace

HRESULT transform_to_text(xsltStylesheetPtr style, xmlDocPtr source, BSTR* text, XmlDoc* tree,
                          DomError* error) {
  *text = nullptr;
  // Checked first, so no stylesheet runs without its security preferences.
  if (security_prefs() == nullptr) {
    *error = dom_error(0, "out of memory");
    return E_OUTOFMEMORY;
  }
  std::string url = url_of(style);
  DiagnosticLog log;
  // Declared after the log, so it is destroyed first on every return and the handlers never point
  // at a dead log.
  DiagnosticCapture capture(&log);
  XmlDoc result;
  // Copied out of the context, which is freed at the end of the block.
  int state;
  {
    TransformContext context(xsltNewTransformContext(style, source));
    if (context == nullptr) {
      *error = dom_error(0, "out of memory");
      return E_OUTOFMEMORY;
    }
    // Documents that the stylesheet loads while running are then parsed with the same options as
    // the source file.
    xsltSetCtxtParseOptions(context.get(), parse_options);
    xsltSetCtxtSecurityPrefs(security_prefs(), context.get());
    log.watch(context.get());
    xsltSetTransformErrorFunc(context.get(), &log, add_to_log_from_context);
    result.reset(xsltApplyStylesheetUser(style, source, nullptr, nullptr, nullptr, context.get()));
    state = context->state;
    // The log outlives the context, so its pointer is cleared before the context goes.
    log.watch(nullptr);
  }
  // Comes before the general check, whose search for errors would miss the text of a terminating
  // xsl:message.
  if (state == XSLT_STATE_STOPPED) {
    *error = describe_stop(log, url);
    return E_FAIL;
  }
  // libxslt can return a tree although it reported errors, so the log is consulted too; warnings
  // and notes alone do not fail the run.
  if (result == nullptr || state == XSLT_STATE_ERROR || log.has(Diagnostic::Kind::error)) {
    *error = describe_first(log, url, is_error, "the transformation failed");
    return E_FAIL;
  }
  if (is_html_result(result.get(), style)) declare_utf8_charset(result.get());
  // The tree is handed over even if this fails, so the caller's earlier tree is replaced in either
  // case.
  HRESULT hr = serialize_result(result.get(), style, text);
  if (FAILED(hr)) *error = dom_error(0, "the result could not be serialized");
  *tree = std::move(result);
  return hr;
}

}  // namespace posix_xmldom
