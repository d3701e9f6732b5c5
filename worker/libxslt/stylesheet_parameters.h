// Setting the stylesheet's top-level parameters for one transformation.
#pragma once

#include <vector>

#include <libxslt/xsltInternals.h>

#include "stylesheet_parameter.h"

namespace engine {

/// Gives each of `parameters` to `context` as a string, as xsltproc's
/// --stringparam does: the value is never read as an XPath expression, so
/// quotes and any other characters in it are just characters. A name with a
/// prefix takes its namespace from the stylesheet's document element, as
/// libxslt resolves it. Call before applying the stylesheet; false when
/// libxslt refused one, which it has then reported through the context.
bool set_string_parameters(xsltTransformContextPtr context, const std::vector<StylesheetParameter>& parameters);

}  // namespace engine
