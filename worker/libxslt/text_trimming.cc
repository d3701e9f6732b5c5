#include "libxslt/text_trimming.h"

#include <cstring>

#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/tree.h>

namespace worker::engine {

void trim_completed_text(xmlParserCtxtPtr context) {
  xmlNodePtr text = context->node != nullptr ? context->node->last : nullptr;
  if (text == nullptr || text->type != XML_TEXT_NODE || text->content == nullptr) return;
  // Short texts live inside the node, repeated ones in the dictionary.
  if (text->content == reinterpret_cast<xmlChar*>(&text->properties)) return;
  if (context->dict != nullptr && xmlDictOwns(context->dict, text->content) == 1) return;
  // Whatever was added without growing has the size it needs.
  if (context->nodemem <= context->nodelen + 1) return;
  // A fresh block rather than a shrink in place: the bytes that a shrink
  // would split off are too few for the texts that follow, while the whole
  // block serves the next one that grows.
  std::size_t size = static_cast<std::size_t>(xmlStrlen(text->content)) + 1;
  auto* trimmed = static_cast<xmlChar*>(xmlMalloc(size));
  if (trimmed != nullptr) {
    std::memcpy(trimmed, text->content, size);
    xmlFree(text->content);
    text->content = trimmed;
  }
  // Anything added from now on goes through libxml2's path that measures
  // the text instead of trusting the size it recorded.
  context->nodemem = 0;
  context->nodelen = 0;
}

void end_element_trimming_text(void* user_data, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri) {
  trim_completed_text(static_cast<xmlParserCtxtPtr>(user_data));
  xmlSAX2EndElementNs(user_data, name, prefix, uri);
}

}  // namespace worker::engine
