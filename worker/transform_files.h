// The worker's work: loading both documents through the XML DOM component,
// transforming, and writing the result.
#pragma once

#include "ole_string.h"

/// Loads the source into source_document and then the stylesheet into
/// style_document (created only once the source has loaded), transforms, and
/// writes the result and CR LF to the output file, which is opened only after
/// all of that succeeded. Any failure instead writes one report line naming
/// the document concerned, and no output file is written.
void transform_files(const ole_string& source_path, const ole_string& style_path,
                     const ole_string& output_path);
