// Parsed texts that take only the memory they need.
#pragma once

#include <libxml/parser.h>

namespace engine {

/// Makes a parse with `sax` give each text its exact size once it is
/// complete, at the start or end of an element. libxml2 grows a text that
/// arrives in pieces (longer than a few hundred bytes, or with references)
/// by doubling its block, and would keep up to half of that block unused.
void trim_texts_when_complete(xmlSAXHandler* sax);

}  // namespace engine
