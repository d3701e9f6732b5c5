// Turning captured diagnostics into the line and reason of a failure.
#pragma once

#include "diagnostics.h"
#include "dom_error.h"

namespace posix_xmldom {

/// Describes the first entry of `log` for which `counts` holds, preferring one
/// located in the document `url` (whose line is then the error's line). An
/// entry located in another document names that document and line in the
/// reason, with line 0. Without any such entry: line 0 and `fallback`.
DomError describe_first(const DiagnosticLog& log, const std::string& url,
                        bool (*counts)(const Diagnostic&), const char* fallback);

}  // namespace posix_xmldom
