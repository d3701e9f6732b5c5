// What XSLT 1.0 forbids and libxslt only warns about.
#pragma once

#include <optional>

#include <libxslt/xsltInternals.h>

#include "libxslt/diagnostics.h"

namespace worker::engine {

/// The first unknown xsl: instruction that is not processed in
/// forwards-compatible mode, in `style`, its includes or its imports.
/// libxslt counts such an instruction only as a warning and goes on without
/// it; in XSLT 1.0 it is an error. In forwards-compatible mode (inside an
/// xsl:stylesheet whose version, or a literal result element whose
/// xsl:version, is not 1.0) it is allowed: its xsl:fallback runs, or it is
/// never reached. The failure ("unknown xsl:NAME", the name as written) is
/// at its line of `style`'s own document, or names the document it stands
/// in.
std::optional<Failure> find_unknown_instruction(xsltStylesheetPtr style);

}  // namespace worker::engine
