// Owning pointers for libxml2 and libxslt objects.
#pragma once

#include <memory>

#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

namespace engine {

struct DocDeleter {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct StylesheetDeleter {
  void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct TransformContextDeleter {
  void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};

using XmlDoc = std::unique_ptr<xmlDoc, DocDeleter>;
using Stylesheet = std::unique_ptr<xsltStylesheet, StylesheetDeleter>;
using TransformContext = std::unique_ptr<xsltTransformContext, TransformContextDeleter>;

}  // namespace engine
