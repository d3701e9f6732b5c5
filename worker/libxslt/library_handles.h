// Owning pointers for the libxml2 and libxslt objects the worker frees.
#pragma once

#include <memory>

#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

namespace worker::engine {

struct TransformContextDeleter {
  void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};

using TransformContext = std::unique_ptr<xsltTransformContext, TransformContextDeleter>;

struct DocumentDeleter {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

/// A compiled stylesheet frees the tree it was compiled from as well.
struct StylesheetDeleter {
  void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};

using Stylesheet = std::unique_ptr<xsltStylesheet, StylesheetDeleter>;

}  // namespace worker::engine
