// The XML catalogs that libxml2 reads by default (/etc/xml/catalog, or the
// files XML_CATALOG_FILES names), asked as libxml2's own loader asks them.
#pragma once

#include <optional>
#include <string>

#include <libxml/parser.h>

namespace worker::engine {

/// What the catalogs map the public identifier `id` and system identifier
/// `url` to (system, public, rewriteSystem, delegatePublic, delegateSystem,
/// nextCatalog), the document's own catalogs of `context` first; nothing
/// when they do not know them. Either may be null.
std::optional<std::string> catalog_entry_for(const char* id, const char* url, xmlParserCtxtPtr context);

/// What the catalogs map the URI `url` to (uri, rewriteURI, delegateURI,
/// nextCatalog), or nothing.
std::optional<std::string> catalog_uri_for(const char* url, xmlParserCtxtPtr context);

/// Whether the catalogs map `url`, by either of the above, to a local file:
/// a network name that is read from the disk after all.
bool catalog_maps_to_a_local_file(const char* url);

}  // namespace worker::engine
