// What XSLT 1.0 forbids and libxslt only warns about.
#pragma once

#include <optional>
#include <string>

#include <libxslt/xsltInternals.h>

namespace engine {

/// An instruction in the XSLT namespace that XSLT 1.0 does not define.
struct UnknownInstruction {
  std::string name;  ///< as written, with its prefix
  std::string file;  ///< the document it stands in
  long line = 0;
};

/// The first unknown xsl: instruction that is not processed in
/// forwards-compatible mode, in `style`, its includes or its imports.
/// libxslt counts such an instruction only as a warning and goes on without
/// it; in XSLT 1.0 it is an error. In forwards-compatible mode (inside an
/// xsl:stylesheet whose version, or a literal result element whose
/// xsl:version, is not 1.0) it is allowed: its xsl:fallback runs, or it is
/// never reached.
std::optional<UnknownInstruction> find_unknown_instruction(xsltStylesheetPtr style);

}  // namespace engine
