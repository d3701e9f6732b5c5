// Parsed texts that take only the memory they need.
#pragma once

#include <libxml/parser.h>

namespace worker::engine {

/// Gives the text that the parser has been adding to, the current element's
/// last child, its exact size; for when an element starts or ends, after
/// which nothing is added to that text. libxml2 grows a text that arrives
/// in pieces (longer than a few hundred bytes, or with references) by
/// doubling its block, and would keep up to half of that block unused.
void trim_completed_text(xmlParserCtxtPtr context);

/// libxml2's own handler of an element's end, after trim_completed_text.
void end_element_trimming_text(void* user_data, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri);

}  // namespace worker::engine
