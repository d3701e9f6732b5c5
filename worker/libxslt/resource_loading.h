// How libxslt reads the stylesheets that xsl:include and xsl:import name and
// the documents that document() names.
#pragma once

namespace engine {

/// Installs libxslt's document loader: an included or imported stylesheet
/// may bring EXSLT in (see exslt_loading.h), and a document() resource that
/// cannot be read or parsed at all is an error of the transformation, where
/// libxslt alone would go on with an empty node-set.
void install_resource_loader();

}  // namespace engine
