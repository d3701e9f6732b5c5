#include "library_setup.h"

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include "diagnostics.h"
#include "file_input.h"
#include "resource_loading.h"

namespace engine {

const int parse_options = XSLT_PARSE_OPTIONS | XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;

namespace {

// xsl:include and xsl:import parse with libxslt's own options, so the
// network is refused here as well as by XML_PARSE_NONET.
xmlParserInputPtr load_local_entity(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (url != nullptr && !names_a_local_file(url)) return nullptr;
  return xmlNoNetExternalEntityLoader(url, id, context);
}

xsltSecurityPrefsPtr make_security_prefs() {
  xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
  if (prefs == nullptr) return nullptr;
  for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                    XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK}) {
    xsltSetSecurityPrefs(prefs, option, xsltSecurityForbid);
  }
  return prefs;
}

struct Libraries {
  xsltSecurityPrefsPtr prefs;
  Libraries() {
    xmlInitParser();
    discard_diagnostics();
    xmlSetExternalEntityLoader(load_local_entity);
    register_file_input();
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

}  // namespace engine
