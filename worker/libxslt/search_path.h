// The run's search path (--path): directories where a DTD, an entity, an
// XInclude, a document() resource, an imported or included stylesheet, and
// the source or stylesheet itself are looked for when they cannot be read
// where they are named, as xsltproc looks them up: by the last segment of
// the name, in each directory in turn, the first found winning.
#pragma once

#include <string>
#include <vector>

#include <libxml/parser.h>

namespace worker::engine {

/// The directories of this run's search path, in order.
void set_search_path(std::vector<std::string> directories);

/// Opens the file that the search path has for `url`, as an input of
/// `context` named by where it was found; null when no directory has it.
xmlParserInputPtr open_from_search_path(xmlParserCtxtPtr context, const char* url);

/// Whether a directory of the search path has a file for `url`.
bool in_search_path(const char* url);

}  // namespace worker::engine
