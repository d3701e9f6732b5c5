// Writing a transformation's result to the output file.
#pragma once

#include <libxslt/xsltInternals.h>

#include "worker/output_writer.h"

namespace worker::engine {

/// Serializes `result` as `style`'s xsl:output asks, in the encoding it
/// names (UTF-8 when it names none), straight into `output`, and then the
/// line end CR LF in that same encoding. A failure is left in `output`; one
/// for want of memory is the run's to word (memory.h).
void write_result(xmlDocPtr result, xsltStylesheetPtr style, OutputWriter& output);

}  // namespace worker::engine
