// Loading EXSLT only for the stylesheets that use it.
#pragma once

#include <libxml/tree.h>

namespace worker::engine {

/// EXSLT's library brings a cryptography library along, and loading both
/// costs a noticeable part of a small run, yet few stylesheets use it. So it
/// is loaded and registered the first time a stylesheet, or one that a
/// stylesheet includes or imports, declares an EXSLT namespace: this is
/// called for each of them. A failure to load it is reported as a libxslt
/// error, "can't load the EXSLT library: " and the loader's reason, and
/// returns false: the stylesheet then cannot be compiled, since its EXSLT
/// would be unknown and its failures would say nothing of why.
bool load_exslt_if_declared(xmlDocPtr stylesheet);

}  // namespace worker::engine
