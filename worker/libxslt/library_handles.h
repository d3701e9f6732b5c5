// Owning pointers for the libxslt objects the worker frees itself. Its
// documents and stylesheet are never freed: they live until the process ends.
#pragma once

#include <memory>

#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

namespace engine {

struct TransformContextDeleter {
  void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};

using TransformContext = std::unique_ptr<xsltTransformContext, TransformContextDeleter>;

}  // namespace engine
