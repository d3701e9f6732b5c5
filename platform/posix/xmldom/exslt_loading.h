// Loading EXSLT only for the stylesheets that use it.
#pragma once

#include <libxml/tree.h>

namespace posix_xmldom {

/// EXSLT's library brings a cryptography library along, and loading both costs
/// a noticeable part of a small run, yet few stylesheets use it. So it is
/// loaded and registered the first time a stylesheet, or a stylesheet that one
/// includes or imports, declares an EXSLT namespace. Installs the hook on
/// xsl:include and xsl:import.
void load_exslt_on_demand();

/// Loads and registers EXSLT when `stylesheet` declares one of its
/// namespaces. A failure to load it is reported as a libxslt error, which
/// makes the stylesheet fail to compile.
void load_exslt_if_declared(xmlDocPtr stylesheet);

}  // namespace posix_xmldom
