// Parsing one document with the worker's limits, for the source, the
// stylesheet and every stylesheet or document() resource libxslt loads.
#pragma once

#include <optional>

#include <libxml/parser.h>

#include "diagnostics.h"

namespace engine {

/// The most parameter-entity references one document may make. Declarations
/// that use parameter entities normally make a few thousand at most;
/// nested ten-fold ones would otherwise keep the parser busy for ever.
constexpr long parameter_reference_limit = 100000;

/// Parses the document at `url` (a file: URL or a plain path) with `options`,
/// sharing `dict` when it is not null. Returns the document, or null. When
/// the document was refused for a reason of the worker's own (an external
/// resource that could not be read, too many parameter-entity references,
/// not enough memory), `*refusal` says why and where; any other failure is
/// in the diagnostics that libxml2 reported.
xmlDocPtr parse_document(const char* url, xmlDictPtr dict, int options,
                         std::optional<Description>* refusal);

/// libxml2's loader of external entities and DTDs, installed once: local
/// files only, and one that cannot be read refuses the document that names
/// it, where libxml2 alone would go on without it.
xmlParserInputPtr load_external_entity(const char* url, const char* id, xmlParserCtxtPtr context);

/// A document's URL as a reason names it: the path of a file: URL.
std::string display_name(const char* url);

}  // namespace engine
