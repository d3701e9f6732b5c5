// Setting the stylesheet's top-level parameters for one transformation.
#pragma once

#include <optional>
#include <vector>

#include <libxslt/xsltInternals.h>

#include "protocol/stylesheet_parameter.h"

namespace worker::engine {

/// Two of `parameters` that name one parameter of `style` once their names
/// resolve as libxslt resolves them: `repeated` sets what `earlier` set.
struct RepeatedParameter {
  const protocol::StylesheetParameter* earlier;
  const protocol::StylesheetParameter* repeated;
};

/// The first parameter whose name, with its prefix resolved against the
/// stylesheet's document element or in the {namespace}name form, an earlier
/// one already has: a:q and b:q when a and b are bound to one namespace. A
/// name whose prefix is bound nowhere is left for libxslt to refuse.
std::optional<RepeatedParameter> find_repeated_parameter(xsltStylesheetPtr style,
                                                         const std::vector<protocol::StylesheetParameter>& parameters);

/// Gives each of `parameters` to `context` as a string, as xsltproc's
/// --stringparam does: the value is never read as an XPath expression, so
/// quotes and any other characters in it are just characters. A name with a
/// prefix takes its namespace from the stylesheet's document element, as
/// libxslt resolves it. Call before applying the stylesheet; false when
/// libxslt refused one, which it has then reported through the context.
bool set_string_parameters(xsltTransformContextPtr context,
                           const std::vector<protocol::StylesheetParameter>& parameters);

}  // namespace worker::engine
