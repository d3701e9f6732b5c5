#include "libxslt/written_documents.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <libxml/xmlIO.h>
#include <libxslt/xsltutils.h>

#include "libxslt/files_read.h"
#include "libxslt/local_urls.h"
#include "libxslt/run_output_place.h"
#include "libxslt/written_paths.h"
#include "platform/confined_directory.h"
#include "platform/current_directory.h"
#include "protocol/report_file.h"
#include "worker/output_writer.h"

namespace worker::engine {

namespace {

const char outside_rule[] = "a stylesheet may write files only beside and beneath its output file";

struct WrittenFile;

// A place that the write check found for a document, for the writer to
// start its file in: libxslt checks a document's path before it makes the
// document's content, and opens the file once that is made.
struct CheckedPlace {
  std::string path;
  platform::ConfinedFile file;
  std::string shown;
};

// Checked places that were never opened (the transformation stopped while
// it made their content) are dropped beyond this many.
constexpr std::size_t most_checked_places = 16;

}  // namespace

struct WrittenDocuments::Run {
  bool usable = false;        // the current directory was known
  std::string current;        // the current directory
  std::string prefix;         // the output file's directory as given, for reports
  std::string directory;      // the same, absolute and normal
  std::string output_path;      // the output file's path as given
  std::string output_absolute;  // the same, absolute and normal
  std::string output_url;
  std::optional<platform::Location> report_location;
  xsltTransformContextPtr context = nullptr;
  std::optional<int> state_before_output_check;
  // The document written under the output file's own name, complete, and
  // the instruction that wrote it: the output, if the main result is empty.
  std::unique_ptr<WrittenFile> output_document;
  xmlNodePtr output_instruction = nullptr;
  std::vector<CheckedPlace> checked;  // the newest last
};

namespace {

WrittenDocuments::Run* active_run = nullptr;

// An error of the transformation, located at the instruction that writes.
void report(xsltTransformContextPtr context, const std::string& shown, const std::string& why) {
  xsltTransformError(context, nullptr, nullptr, "can't write %s: %s\n", shown.c_str(), why.c_str());
}

std::optional<platform::Location> location_of(const std::string& path) {
  platform::Location location;
  if (!platform::location_of(path, &location)) return std::nullopt;
  return location;
}

// How place() ended: found, refused by the rules above, or failed for a
// reason of the system's (a directory in the way, a missing permission).
enum class Placement { found, refused, failed };

// Whether the rules let the worker write the file found for a document;
// `*why` says why not, `*is_output` whether it is the output file's own
// name.
Placement judge(const WrittenDocuments::Run& run, const platform::ConfinedFile& file, std::string* why,
                bool* is_output) {
  if (run.report_location && file.location() == *run.report_location) {
    *why = "it is the report file";
    return Placement::refused;
  }
  if (file.exists() && was_read(file.identity())) {
    *why = "this run has read it";
    return Placement::refused;
  }
  // A page that the stylesheet writes under the output's own name, as
  // DocBook's man pages do when the build names the page as the output, is
  // the output, once the main result turns out empty.
  platform::Location output;
  *is_output = output_place().location(&output) && file.location() == output;
  return Placement::found;
}

// Finds where `path`, as libxslt resolved it, is written; `*shown` is how a
// report names it, `*why` why it may not be written, `*is_output` whether it
// is the output file's own name.
Placement place(WrittenDocuments::Run& run, const std::string& path, platform::ConfinedFile* file,
                std::string* shown, std::string* why, bool* is_output) {
  *shown = path;
  if (!run.usable) {
    *why = "the current directory can't be read";
    return Placement::failed;
  }
  std::string absolute = !path.empty() && path[0] == '/' ? path : run.current + "/" + path;
  std::optional<std::string> relative = relative_beneath(run.directory, absolute);
  if (!relative) {
    *why = outside_rule;
    return Placement::refused;
  }
  *shown = run.prefix + *relative;
  platform::SystemError error;
  // Beneath the directory that the run took as it started, not the one its
  // path names now.
  if (!reach_output_place(run.output_path, &error)) {
    *why = "can't open the output file's directory: " + platform::describe(error);
    return Placement::failed;
  }
  if (!output_place().directory().find_file(*relative, file, &error)) {
    bool outside = error.code == platform::leads_outside;
    *why = outside ? outside_rule : platform::describe(error);
    return outside ? Placement::refused : Placement::failed;
  }
  return judge(run, *file, why, is_output);
}

void remember_checked_place(WrittenDocuments::Run& run, const std::string& path, platform::ConfinedFile file,
                            const std::string& shown) {
  if (run.checked.size() >= most_checked_places) run.checked.erase(run.checked.begin());
  run.checked.push_back(CheckedPlace{path, std::move(file), shown});
}

// The names that a URL of a written document gives the file on this
// machine, in the order that libxml2's own output by file name tries them
// (xmlOutputBufferCreateFilename), as xsltproc writes it: the path with its
// escapes undone, its query and fragment too ("q?x=1#top" is a file of that
// name), and then as written. False for a URL that names another machine,
// or no file.
bool written_names(const char* url, std::vector<std::string>* names) {
  ReadUrl read = read_url(url);
  if (read.place != UrlPlace::local_file || !read.has_path) return false;
  names->push_back(read.path);
  if (read.path_as_written != read.path) names->push_back(read.path_as_written);
  return true;
}

// One written document while libxml2 writes it.
struct WrittenFile {
  platform::ConfinedFile place;
  platform::ReplacementFile file;
  std::string shown;
  xmlOutputBufferPtr buffer = nullptr;
  bool failed = false;
  bool is_output = false;  // put in place by the run, as the output
};

// C callbacks of libxml2's output buffer: nothing may throw through them.
int write_document(void* context, const char* bytes, int length) {
  auto* written = static_cast<WrittenFile*>(context);
  if (written->failed) return -1;
  if (length <= 0) return 0;
  platform::SystemError error;
  if (written->file.write(bytes, static_cast<std::size_t>(length), &error)) return length;
  written->failed = true;
  try {
    report(active_run != nullptr ? active_run->context : nullptr, written->shown, platform::describe(error));
  } catch (...) {
  }
  return -1;
}

// Puts the document in place when all of it was written and encoded; else
// the earlier file stays, and no scratch file. A document that the
// transformation was stopped or failed in the middle of is dropped quietly
// (libxslt saves what it has even then): the run reports why it ended.
int close_document(void* context) {
  std::unique_ptr<WrittenFile> written(static_cast<WrittenFile*>(context));
  if (written->failed || written->buffer->error != 0) return -1;
  if (active_run != nullptr && active_run->context != nullptr && active_run->context->state != XSLT_STATE_OK)
    return 0;
  if (written->is_output) {
    if (active_run != nullptr) active_run->output_document = std::move(written);
    return 0;
  }
  platform::SystemError error;
  if (written->file.commit(&error)) return 0;
  try {
    report(active_run != nullptr ? active_run->context : nullptr, written->shown, platform::describe(error));
  } catch (...) {
  }
  return -1;
}

// Starts the new file where the write check found it for `path`, looking
// again only at what stands at its name, which the content made meanwhile
// may have read. Nothing when the check found no place for `path`, or when
// the place is to be found again: its directory was removed meanwhile (a
// run of a parallel build that made it failed), or its name now holds
// something other than a file, or the file can't be made there.
std::optional<Placement> start_where_checked(WrittenDocuments::Run& run, const std::string& path,
                                             WrittenFile* written, std::string* why) {
  auto found = std::find_if(run.checked.rbegin(), run.checked.rend(),
                            [&path](const CheckedPlace& checked) { return checked.path == path; });
  if (found == run.checked.rend()) return std::nullopt;
  CheckedPlace checked = std::move(*found);
  run.checked.erase(std::next(found).base());
  if (!checked.file.look_again()) return std::nullopt;
  written->place = std::move(checked.file);
  written->shown = checked.shown;
  Placement judged = judge(run, written->place, why, &written->is_output);
  if (judged != Placement::found) return judged;
  platform::SystemError ignored;
  if (written->file.create_entry(written->place.directory_handle(), written->place.location().name, &ignored))
    return Placement::found;
  return std::nullopt;
}

// Starts the new file at `path`. Its name is opened as it stands, never
// followed: a link put there since place() found it is found again, and
// followed only while it leads to a place beneath.
Placement start_at(WrittenDocuments::Run& run, const std::string& path, WrittenFile* written, std::string* why) {
  if (std::optional<Placement> placed = start_where_checked(run, path, written, why)) return *placed;
  for (int attempt = 0; attempt < 40; ++attempt) {
    Placement placed = place(run, path, &written->place, &written->shown, why, &written->is_output);
    if (placed != Placement::found) return placed;
    platform::SystemError error;
    if (written->file.create_entry(written->place.directory_handle(), written->place.location().name, &error))
      return Placement::found;
    *why = platform::describe(error);
    if (error.code != ELOOP) break;
  }
  return Placement::failed;
}

// Starts the file of the first of `names` that the system lets the worker
// make; one that the rules refuse ends the search. A failure is reported
// for the first name, the one that xsltproc would have written.
bool start_written_file(WrittenDocuments::Run& run, const std::vector<std::string>& names, WrittenFile* written) {
  std::string shown, why;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string reason;
    Placement placed = start_at(run, names[i], written, &reason);
    if (placed == Placement::found) return true;
    if (i == 0) {
      shown = written->shown;
      why = reason;
    }
    if (placed == Placement::refused) break;
  }
  report(run.context, shown, why);
  return false;
}

xmlOutputBufferPtr open_written_document(const char* url, xmlCharEncodingHandlerPtr encoder, int) {
  try {
    if (active_run != nullptr && url != nullptr) {
      auto written = std::make_unique<WrittenFile>();
      std::vector<std::string> names;
      if (!written_names(url, &names)) {
        report(active_run->context, url, only_local_files("write"));
      } else if (start_written_file(*active_run, names, written.get())) {
        xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(write_document, close_document, written.get(), encoder);
        if (buffer != nullptr) {
          if (written->is_output && active_run->context != nullptr)
            active_run->output_instruction = active_run->context->inst;
          written->buffer = buffer;
          written.release();
          return buffer;
        }
      }
    }
  } catch (...) {
  }
  // Whoever asked gave the encoder for the buffer, which now never takes it.
  if (encoder != nullptr) xmlCharEncCloseFunc(encoder);
  return nullptr;
}

int match_nothing(const char*) { return 0; }
void* open_nothing(const char*) { return nullptr; }

}  // namespace

int check_written_document(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* path) {
  try {
    if (active_run == nullptr || path == nullptr) return 0;
    // Once the transformation is done, libxslt asks too whether the output
    // file may be written: the worker writes that one itself, through its own
    // writer, and a page the stylesheet writes under its name is held back
    // (WrittenDocuments::check_output_clash).
    if (path == active_run->output_absolute) {
      // A page written under the output's name needs its directory now.
      platform::SystemError ignored;
      reach_output_place(active_run->output_path, &ignored);
      return 1;
    }
    platform::ConfinedFile file;
    std::string shown, why;
    bool is_output = false;
    if (place(*active_run, path, &file, &shown, &why, &is_output) == Placement::found) {
      remember_checked_place(*active_run, path, std::move(file), shown);
      return 1;
    }
    // libxslt asks with the URL's path alone, without its query and
    // fragment, which the file's name holds: once the directories on the
    // way are there, the writer judges the name it writes.
    if (file.directory_handle() != platform::no_handle) return 1;
    report(context, shown, why);
  } catch (...) {
  }
  return 0;
}

int refuse_network_write(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* url) {
  try {
    report(context, url != nullptr ? url : "", only_local_files("write"));
  } catch (...) {
  }
  return 0;
}

int check_directory_creation(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* directory) {
  try {
    if (active_run != nullptr && context != nullptr && directory != nullptr &&
        directory_prefix(active_run->output_absolute) == std::string(directory) + "/")
      active_run->state_before_output_check = context->state;
  } catch (...) {
  }
  return 0;
}

void install_document_writer() {
  xmlCleanupOutputCallbacks();
  xmlRegisterOutputCallbacks(match_nothing, open_nothing, nullptr, nullptr);
  xmlOutputBufferCreateFilenameDefault(open_written_document);
  xmlThrDefOutputBufferCreateFilenameDefault(open_written_document);
}

WrittenDocuments::WrittenDocuments(const std::string& output_path) : run_(std::make_unique<Run>()) {
  Run& run = *run_;
  run.usable = platform::current_directory(&run.current);
  std::string absolute = normal_absolute(run.usable ? run.current : "/", output_path);
  run.prefix = directory_prefix(output_path);
  std::string parent = directory_prefix(absolute);
  run.directory = parent.size() > 1 ? parent.substr(0, parent.size() - 1) : parent;
  run.output_path = output_path;
  run.output_absolute = absolute;
  run.output_url = "file://" + file_url(absolute);
  run.report_location = location_of(protocol::report_file_name);
  active_run = run_.get();
}

WrittenDocuments::~WrittenDocuments() {
  if (active_run == run_.get()) active_run = nullptr;
}

void WrittenDocuments::watch(xsltTransformContextPtr context) { run_->context = context; }

const char* WrittenDocuments::output_url() const { return run_->output_url.c_str(); }

int WrittenDocuments::state_without_output_check(int state) const {
  return run_->state_before_output_check ? *run_->state_before_output_check : state;
}

void WrittenDocuments::check_output_clash(xmlDocPtr result) {
  Run& run = *run_;
  if (run.output_document == nullptr || result == nullptr || result->children == nullptr || run.context == nullptr)
    return;
  // Both would be the output: xsltproc would write the one over the other.
  xsltTransformError(run.context, nullptr, run.output_instruction,
                     "can't write %s: it is the output file, and the main result is not empty\n",
                     run.output_document->shown.c_str());
  run.context->state = XSLT_STATE_ERROR;
  run.output_document.reset();
}

bool WrittenDocuments::wrote_output() const { return run_->output_document != nullptr; }

std::optional<Failure> WrittenDocuments::put_output_in_place() {
  std::unique_ptr<WrittenFile> written = std::move(run_->output_document);
  platform::SystemError error;
  if (written != nullptr && written->file.commit(&error)) return std::nullopt;
  return Failure{0, output_commit_failure(error, written != nullptr ? written->file.kept() : std::string())};
}

}  // namespace worker::engine
