// The worker's work: loading both documents, transforming, and writing the
// result. One implementation per platform: transform_files-posix.cc over
// libxml2 and libxslt, transform_files-win32.cc over the system's XML DOM
// component.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/native_text.h"
#include "report_line.h"

/// Loads the source document, then the stylesheet (only once the source has
/// loaded), applies the stylesheet to the source with each of `settings` of
/// the form name=value (stylesheet_parameter.h; any other is ignored)
/// setting a top-level parameter to its string value (one the stylesheet
/// does not declare changes nothing), and writes the result and CR LF to the
/// output file, which is created only after all of that succeeded. Returns
/// the report line of the first failure, naming the document concerned, or
/// nothing when the output file was written. The paths and settings are the
/// worker's arguments as the system passed them, so that each platform's
/// transformation reads them in the text its calls take.
std::optional<ReportLine> transform_files(const platform::NativeText& source_path,
                                          const platform::NativeText& style_path,
                                          const platform::NativeText& output_path,
                                          const std::vector<platform::NativeText>& settings);
