// The worker's work: loading both documents, transforming, and writing the
// result. One implementation per platform: transform_files-posix.cc over
// libxml2 and libxslt, transform_files-win32.cc over the system's XML DOM
// component.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native_text.h"
#include "protocol/report_line.h"
#include "worker/report_channel.h"

namespace worker {

/// What one transformation loads and makes, which lives as long as this:
/// both documents, and on POSIX the stylesheet compiled from the second and
/// the result tree. Freed when destroyed; the worker keeps its run's until
/// the process ends, which takes their memory back at no cost, where freeing
/// a large tree costs much.
class RunDocuments {
 public:
  RunDocuments();
  ~RunDocuments();
  RunDocuments(const RunDocuments&) = delete;
  RunDocuments& operator=(const RunDocuments&) = delete;

  /// What each platform holds.
  struct Held;
  Held& held() { return *held_; }

 private:
  std::unique_ptr<Held> held_;
};

/// Loads the source document, then the stylesheet (only once the source has
/// loaded), applies the stylesheet to the source with each of `settings` of
/// the form name=value (protocol/stylesheet_parameter.h; any other is ignored)
/// setting a top-level parameter to its string value (one the stylesheet
/// does not declare is still there for it to read, as a global variable),
/// looking up what a document names and cannot be read where it names in
/// the directories of `search_path` in turn, as xsltproc's --path does
/// (POSIX only: Windows runs get none), and writes the result and CR LF to the
/// output file, which is created only after all of that succeeded (on POSIX,
/// a document that the stylesheet wrote under the output's own name is the
/// output instead, as written, when the result is empty), never into the
/// run's `report_channel`. What it loads and makes is kept in `documents`.
/// Returns the report line of the first failure, naming the document
/// concerned, or nothing when the output file was written. The paths and
/// settings are the worker's arguments as the system passed them, so that
/// each platform's transformation reads them in the text its calls take.
std::optional<protocol::ReportLine> transform_files(RunDocuments& documents, const ReportChannel& report_channel,
                                                    const platform::NativeText& source_path,
                                                    const platform::NativeText& style_path,
                                                    const platform::NativeText& output_path,
                                                    const std::vector<platform::NativeText>& settings,
                                                    const std::vector<std::string>& search_path);

}  // namespace worker
