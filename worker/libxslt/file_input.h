// How the worker reads files: every document, xsl:include, xsl:import,
// document() resource, XInclude, external entity and catalog is a regular
// file, opened once, here, and read through the descriptor that was checked.
#pragma once

#include <string>

#include <libxml/parser.h>

#include "platform/system_error.h"

namespace worker::engine {

/// Makes libxml2's own file input, which it uses for what it opens without
/// the entity loader (catalog files), read regular files through
/// open_input_buffer only, and nothing of the network.
void register_file_input();

/// Opens the regular file at `path` (links followed) as libxml2 input.
/// Returns null with `*error` saying why; std::bad_alloc when memory runs
/// out.
xmlParserInputBufferPtr open_input_buffer(const std::string& path, platform::SystemError* error);

/// Opens the regular file at `path` as an input of `context` whose name,
/// the base of the references in it, is `url`. Returns null with `*error`;
/// std::bad_alloc when memory runs out.
xmlParserInputPtr open_input(xmlParserCtxtPtr context, const std::string& path, const std::string& url,
                             platform::SystemError* error);

/// Whether `error` says that nothing stands at the path, where a catalog may
/// know the identifier instead.
bool is_missing(platform::SystemError error);

}  // namespace worker::engine
