// Parsing one document with the worker's limits, for the source, the
// stylesheet and every stylesheet, document() resource and XInclude that
// they bring in.
#pragma once

#include <optional>
#include <string>

#include <libxml/parser.h>

#include "libxslt/diagnostics.h"

namespace worker::engine {

/// The most parameter-entity references one document may make. Declarations
/// that use parameter entities normally make a few thousand at most;
/// nested ten-fold ones would otherwise keep the parser busy for ever.
constexpr long parameter_reference_limit = 100000;

/// What parsing one document gave.
struct Parsed {
  xmlDocPtr doc = nullptr;  ///< the document, its XInclude done; null when it failed
  /// Why not, when it failed.
  Failure failure;
  /// Whether libxml2 reported that failure in its diagnostics (the document,
  /// or an xi:include in it, failed); else the worker itself refused it (a
  /// file that could not be read, the document or an entity it references,
  /// an entity that is not defined, too many parameter-entity references)
  /// and only `failure` says why.
  bool diagnosed = false;
};

/// Parses the file at `path` as given, the top-level source or stylesheet,
/// named by file_url(path). A `path` that names no file and is an absolute
/// URI is read as parse_resource reads it, from what the catalogs map it to
/// and under that name. `log` is told the name the document is known by,
/// which its diagnostics carry, and describes a failure that libxml2
/// reported. std::bad_alloc when memory runs out.
Parsed parse_file(const std::string& path, int options, DiagnosticLog* log);

/// Parses the resource at `url` (a URL or a plain path, mapped by the
/// catalogs when it names no local file) with `options`, sharing `dict` when
/// it is not null. A failure names the resource in its reason. std::bad_alloc
/// when memory runs out.
Parsed parse_resource(const char* url, xmlDictPtr dict, int options);

/// libxml2's loader of external entities, DTDs and XIncludes, installed
/// once: local files only, after the catalogs have had their say. A
/// referenced entity that cannot be read refuses the document that names
/// it, where libxml2 alone would go on without its text; an external DTD
/// that cannot be read is left out, as libxml2 does, and refuses the
/// document only when an entity it would have defined is referenced.
xmlParserInputPtr load_external_entity(const char* url, const char* id, xmlParserCtxtPtr context);

/// A document's URL as a reason names it: the path of a local URL.
std::string display_name(const char* url);

}  // namespace worker::engine
