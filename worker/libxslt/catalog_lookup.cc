/*
 * Asks libxml2's catalogs what an identifier or a URI maps to: the document's own first, and the
 * global ones only when those give nothing. Which of the two may be asked follows libxml2's
 * current catalog setting, read anew at each lookup.
 */
#include "libxslt/catalog_lookup.h"

#include <libxml/catalog.h>
#include <libxml/xmlmemory.h>

#include "libxslt/diagnostics.h"
#include "libxslt/local_urls.h"

namespace worker::engine {

namespace {

bool global_allowed(xmlCatalogAllow allow) { return allow == XML_CATA_ALLOW_ALL || allow == XML_CATA_ALLOW_GLOBAL; }

bool document_allowed(xmlCatalogAllow allow) {
  return allow == XML_CATA_ALLOW_ALL || allow == XML_CATA_ALLOW_DOCUMENT;
}

// Takes over the string that libxml2 allocated: copies it, then frees it with xmlFree. Null,
// meaning no match, becomes nullopt.
std::optional<std::string> taken(xmlChar* found) {
  if (found == nullptr) return std::nullopt;
  std::string text = reinterpret_cast<const char*>(found);
  xmlFree(found);
  return text;
}

}  // namespace

std::optional<std::string> catalog_entry_for(const char* id, const char* url, xmlParserCtxtPtr context) {
  // A catalog that is missing or not well-formed is skipped, as libxml2
  // does; what it would say about it is no diagnostic of the document.
  DiagnosticPause quiet;
  xmlCatalogAllow allow = xmlCatalogGetDefaults();
  std::optional<std::string> found;
  // Without a context, or for a document that names no catalogs, this step is passed over.
  if (context != nullptr && context->catalogs != nullptr && document_allowed(allow))
    found = taken(xmlCatalogLocalResolve(context->catalogs, BAD_CAST id, BAD_CAST url));
  if (!found && global_allowed(allow)) found = taken(xmlCatalogResolve(BAD_CAST id, BAD_CAST url));
  return found;
}

std::optional<std::string> catalog_uri_for(const char* url, xmlParserCtxtPtr context) {
  DiagnosticPause quiet;
  xmlCatalogAllow allow = xmlCatalogGetDefaults();
  std::optional<std::string> found;
  if (context != nullptr && context->catalogs != nullptr && document_allowed(allow))
    found = taken(xmlCatalogLocalResolveURI(context->catalogs, BAD_CAST url));
  if (!found && global_allowed(allow)) found = taken(xmlCatalogResolveURI(BAD_CAST url));
  return found;
}

// No context is passed, so only the global catalogs count here.
bool catalog_maps_to_a_local_file(const char* url) {
  std::optional<std::string> found = catalog_entry_for(nullptr, url, nullptr);
  if (found && read_url(found->c_str()).place == UrlPlace::local_file) return true;
  // The lookups are chained: when an entry maps A to another network name B, B is what the URI
  // lookup gets, and a local file found for B makes the answer true. Without an entry, `url`
  // itself is looked up.
  found = catalog_uri_for(found ? found->c_str() : url, nullptr);
  return found && read_url(found->c_str()).place == UrlPlace::local_file;
}

}  // namespace worker::engine
