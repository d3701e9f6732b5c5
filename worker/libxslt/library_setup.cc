#include "libxslt/library_setup.h"

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include "libxslt/catalog_lookup.h"
#include "libxslt/diagnostics.h"
#include "libxslt/document_parsing.h"
#include "libxslt/file_input.h"
#include "libxslt/memory.h"
#include "libxslt/resource_loading.h"
#include "libxslt/search_path.h"
#include "libxslt/written_documents.h"

namespace worker::engine {

const int parse_options = XSLT_PARSE_OPTIONS | XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;

namespace {

// A network name is read only when the catalogs map it to a local file, or
// the search path has one for it, which the entity loader then reads;
// libxslt asks before the loader would.
int read_network_if_catalogued(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* url) {
  try {
    return catalog_maps_to_a_local_file(url) || in_search_path(url) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Nothing from the network but what the catalogs map to local files, and
// files written only where the worker's own writer puts them
// (written_documents.h), which also makes their directories: libxslt itself
// makes none.
xsltSecurityPrefsPtr make_security_prefs() {
  xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
  if (prefs == nullptr) return nullptr;
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, read_network_if_catalogued);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, refuse_network_write);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, check_written_document);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, check_directory_creation);
  return prefs;
}

struct Libraries {
  xsltSecurityPrefsPtr prefs;
  Libraries() {
    install_allocator();
    xmlInitParser();
    discard_diagnostics();
    xmlSetExternalEntityLoader(load_external_entity);
    register_file_input();
    install_document_writer();
    prefs = make_security_prefs();
    // The default guards xsl:include, xsl:import and document() at compile time.
    xsltSetDefaultSecurityPrefs(prefs);
    install_resource_loader();
  }
};

Libraries& libraries() {
  // Lives until the process ends, like the documents that depend on it.
  static Libraries* instance = new Libraries;
  return *instance;
}

}  // namespace

void prepare_libraries() { libraries(); }

xsltSecurityPrefsPtr security_prefs() { return libraries().prefs; }

}  // namespace worker::engine
