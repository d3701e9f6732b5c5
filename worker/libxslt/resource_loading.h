// How libxslt reads the stylesheets that xsl:include and xsl:import name and
// the documents that document() names.
#pragma once

namespace worker::engine {

/// How deep xsl:import and xsl:include may nest. libxslt compiles a nested
/// stylesheet inside the one that names it, so a chain tens of thousands
/// deep would exhaust the stack.
constexpr long stylesheet_nesting_limit = 1000;

/// Installs libxslt's document loader: every stylesheet and document()
/// resource is parsed with the worker's limits (see document_parsing.h), an
/// included or imported stylesheet may bring EXSLT in (see exslt_loading.h),
/// stylesheets nest at most stylesheet_nesting_limit deep, and a document()
/// resource that cannot be read or parsed at all is an error of the
/// transformation, where libxslt alone would go on with an empty node-set.
void install_resource_loader();

}  // namespace worker::engine
