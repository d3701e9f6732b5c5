#include "libxslt/stylesheet_checks.h"

#include <cstring>
#include <vector>

#include <libxml/xpathInternals.h>
#include <libxslt/xslt.h>

namespace worker::engine {

namespace {

// Every element XSLT 1.0 defines, and xsl:document, which libxslt
// implements from the XSLT 1.1 draft.
bool is_xslt_element(const xmlChar* name) {
  static const char* const names[] = {
      "apply-imports", "apply-templates", "attribute", "attribute-set", "call-template",
      "choose", "comment", "copy", "copy-of", "decimal-format", "document", "element",
      "fallback", "for-each", "if", "import", "include", "key", "message", "namespace-alias",
      "number", "otherwise", "output", "param", "preserve-space", "processing-instruction",
      "sort", "strip-space", "stylesheet", "template", "text", "transform", "value-of",
      "variable", "when", "with-param"};
  for (const char* known : names)
    if (std::strcmp(reinterpret_cast<const char*>(name), known) == 0) return true;
  return false;
}

bool in_xslt_namespace(xmlNodePtr node) {
  return node->ns != nullptr && xmlStrEqual(node->ns->href, XSLT_NAMESPACE);
}

// A top-level element of another namespace is data, not instructions.
bool is_top_level_data(xmlNodePtr node, xmlNodePtr root) {
  return node->parent == root && in_xslt_namespace(root) && !in_xslt_namespace(node);
}

bool is_stylesheet_element(xmlNodePtr node) {
  return in_xslt_namespace(node) &&
         (xmlStrEqual(node->name, BAD_CAST "stylesheet") || xmlStrEqual(node->name, BAD_CAST "transform"));
}

// An element is processed in forwards-compatible mode when it or an
// ancestor is an xsl:stylesheet whose version is not 1.0, or a literal
// result element whose xsl:version is not 1.0.
bool in_forwards_compatible_mode(xmlNodePtr node) {
  for (; node != nullptr && node->type == XML_ELEMENT_NODE; node = node->parent) {
    xmlChar* version = nullptr;
    if (is_stylesheet_element(node)) {
      version = xmlGetNoNsProp(node, BAD_CAST "version");
    } else if (!in_xslt_namespace(node)) {
      version = xmlGetNsProp(node, BAD_CAST "version", XSLT_NAMESPACE);
    }
    if (version != nullptr) {
      bool one = xmlXPathStringEvalNumber(version) == 1.0;
      xmlFree(version);
      if (!one) return true;
    }
  }
  return false;
}

std::string url_of(xmlDocPtr doc) {
  return doc != nullptr && doc->URL != nullptr ? reinterpret_cast<const char*>(doc->URL) : "";
}

// The failure of an unknown instruction `node` in `doc`, reported for the
// stylesheet whose own document has the URL `main`.
Failure unknown_instruction(xmlNodePtr node, xmlDocPtr doc, const std::string& main) {
  std::string name = reinterpret_cast<const char*>(node->name);
  if (node->ns->prefix != nullptr) name = std::string(reinterpret_cast<const char*>(node->ns->prefix)) + ":" + name;
  std::string reason = "unknown " + name;
  std::string file = url_of(doc);
  if (file == main) return Failure{xmlGetLineNo(node), reason};
  return Failure{0, in_other_document(file, xmlGetLineNo(node), reason)};
}

// The walk is iterative: a stylesheet can be deeper than the stack would like.
std::optional<Failure> find_in(xmlDocPtr doc, const std::string& main) {
  if (doc == nullptr) return std::nullopt;
  xmlNodePtr root = xmlDocGetRootElement(doc);
  xmlNodePtr node = doc->children;
  while (node != nullptr) {
    bool element = node->type == XML_ELEMENT_NODE;
    if (element && in_xslt_namespace(node) && !is_xslt_element(node->name) &&
        !in_forwards_compatible_mode(node)) {
      return unknown_instruction(node, doc, main);
    }
    if (element && node->children != nullptr && !is_top_level_data(node, root)) {
      node = node->children;
      continue;
    }
    while (node != nullptr && node->next == nullptr) {
      node = node->parent;
      if (node == reinterpret_cast<xmlNodePtr>(doc)) return std::nullopt;
    }
    if (node != nullptr) node = node->next;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Failure> find_unknown_instruction(xsltStylesheetPtr style) {
  const std::string main = url_of(style->doc);
  // Imports can chain deeply; a list of the stylesheets still to look at
  // keeps the stack flat.
  std::vector<xsltStylesheetPtr> pending{style};
  while (!pending.empty()) {
    xsltStylesheetPtr current = pending.back();
    pending.pop_back();
    for (; current != nullptr; current = current->next) {
      if (auto found = find_in(current->doc, main)) return found;
      for (xsltDocumentPtr included = current->docList; included != nullptr; included = included->next)
        if (auto found = find_in(included->doc, main)) return found;
      if (current->imports != nullptr) pending.push_back(current->imports);
    }
  }
  return std::nullopt;
}

}  // namespace worker::engine
