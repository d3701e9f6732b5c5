// The files that a stylesheet writes besides the output (exsl:document,
// xsl:document, libxslt's own output extensions): a stylesheet may write
// files only beside and beneath its output file. libxslt asks its security
// preferences before it writes a file and then opens it through libxml2's
// output by file name; both come here, so the worker's own code is the only
// code that writes a file, and each file is put in place whole.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <libxslt/security.h>
#include <libxslt/xsltInternals.h>

#include "libxslt/diagnostics.h"

namespace worker::engine {

/// The security check for writing a file, which libxslt calls with the path
/// it is about to write: allows exactly what the writer will write, after
/// making the directories on its way, and otherwise reports why not as an
/// error of the transformation (at the instruction that writes) and refuses.
int check_written_document(xsltSecurityPrefsPtr prefs, xsltTransformContextPtr context, const char* path);

/// The security check for writing to the network, which refuses every URL,
/// saying why as an error of the transformation.
int refuse_network_write(xsltSecurityPrefsPtr prefs, xsltTransformContextPtr context, const char* url);

/// The security check for making a directory, which libxslt calls for a
/// missing directory of a path it has been allowed to write: it never makes
/// one itself (the writer does, for the files it writes).
int check_directory_creation(xsltSecurityPrefsPtr prefs, xsltTransformContextPtr context, const char* directory);

/// Makes the writer libxml2's only output by file name, and removes libxml2's
/// own (plain files, compressed files, HTTP).
void install_document_writer();

/// What one transformation may write, from construction to destruction:
/// files beneath the directory of `output_path`, which hrefs resolve
/// against. Outside that time nothing can be written.
class WrittenDocuments {
 public:
  explicit WrittenDocuments(const std::string& output_path);
  ~WrittenDocuments();
  WrittenDocuments(const WrittenDocuments&) = delete;
  WrittenDocuments& operator=(const WrittenDocuments&) = delete;

  /// The transformation whose instructions write, for its error reports.
  void watch(xsltTransformContextPtr context);
  /// The output file's URL, which libxslt resolves hrefs against (the
  /// output argument of xsltApplyStylesheetUser); lives as long as this.
  const char* output_url() const;
  /// The transformation's `state` before libxslt's last check, that the
  /// output file may be written, failed for want of its directory: the
  /// worker's own writer reports that, naming the output file.
  int state_without_output_check(int state) const;
  /// Once the transformation has made `result`, while it is still watched:
  /// a document that the stylesheet wrote under the output file's own name
  /// is the output only when the main result is empty; when it is not, that
  /// is an error of the transformation, at the instruction that wrote it.
  void check_output_clash(xmlDocPtr result);
  /// Whether the stylesheet wrote the output (see check_output_clash).
  bool wrote_output() const;
  /// Puts that document in place as the output file, as it was written.
  /// Returns the failure when it cannot.
  std::optional<Failure> put_output_in_place();

  struct Run;

 private:
  std::unique_ptr<Run> run_;
};

}  // namespace worker::engine
