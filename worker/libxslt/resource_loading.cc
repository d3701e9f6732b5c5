#include "libxslt/resource_loading.h"

#include <libxslt/documents.h>
#include <libxslt/xsltutils.h>

#include "libxslt/document_parsing.h"
#include "libxslt/exslt_loading.h"
#include "libxslt/memory.h"

namespace worker::engine {

namespace {

// How deep the stylesheet that asks for another is nested: each import is a
// stylesheet of its own, with the importing one as its parent, and each
// stylesheet counts the includes it is inside.
long nesting_of(xsltStylesheetPtr style) {
  long depth = 0;
  for (; style != nullptr; style = style->parent) {
    ++depth;
    for (xsltDocumentPtr include = style->includes; include != nullptr; include = include->includes) ++depth;
  }
  return depth;
}

// A C callback of libxslt: nothing may throw through it.
xmlDocPtr load_resource(const xmlChar* uri, xmlDictPtr dict, int options, void* context,
                        xsltLoadType type) {
  try {
    if (type == XSLT_LOAD_STYLESHEET && nesting_of(static_cast<xsltStylesheetPtr>(context)) >= stylesheet_nesting_limit) {
      xsltTransformError(nullptr, static_cast<xsltStylesheetPtr>(context), nullptr,
                         "xsl:import and xsl:include nest more than %ld deep\n", stylesheet_nesting_limit);
      return nullptr;
    }
    Parsed parsed = parse_resource(reinterpret_cast<const char*>(uri), dict, options);
    xmlDocPtr doc = parsed.doc;
    if (type == XSLT_LOAD_STYLESHEET) {
      if (doc != nullptr && !load_exslt_if_declared(doc)) {
        xmlFreeDoc(doc);
        return nullptr;
      }
      if (doc == nullptr && !parsed.diagnosed) {
        xsltTransformError(nullptr, static_cast<xsltStylesheetPtr>(context), nullptr, "%s\n",
                           parsed.failure.reason.c_str());
      }
    }
    if (type == XSLT_LOAD_DOCUMENT && doc == nullptr) {
      // The context of a document load is the transformation's; the error
      // puts it in its error state, located at the instruction that asked.
      xsltTransformError(static_cast<xsltTransformContextPtr>(context), nullptr, nullptr,
                         "document() %s\n", parsed.failure.reason.c_str());
    }
    return doc;
  } catch (...) {
    // What libxslt goes on without, the run reports as memory running out.
    note_memory_ran_out();
    return nullptr;
  }
}

}  // namespace

void install_resource_loader() { xsltSetLoaderFunc(load_resource); }

}  // namespace worker::engine
