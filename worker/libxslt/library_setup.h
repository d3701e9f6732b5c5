// One-time setup of libxml2 and libxslt for the worker.
#pragma once

#include <libxslt/security.h>

namespace worker::engine {

/// The options every document is parsed with: those XSLT processors use
/// (entities substituted, DTD attribute defaults applied), without network
/// access, and never XML_PARSE_HUGE, so the parser's limits stay on. Short
/// texts are kept inside their nodes (XML_PARSE_COMPACT), which saves memory
/// on large documents and changes nothing in what is read.
extern const int parse_options;

/// Prepares the libraries on first use: diagnostics are discarded unless
/// captured, external resources are read from local files only, stylesheets
/// write files only beside and beneath the output file (see
/// written_documents.h), and EXSLT is registered for the stylesheets that
/// use it.
void prepare_libraries();

/// The security preferences that every transformation runs under.
xsltSecurityPrefsPtr security_prefs();

}  // namespace worker::engine
