#include "document_parsing.h"

#include <string>

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include "file_input.h"
#include "text_trimming.h"

namespace engine {

namespace {

// What one parse found against it. libxml2 hands a parser's _private on to
// the contexts it makes for external entities, so they report here too.
struct ParseGuard {
  long parameter_references = 0;
  std::optional<Description> refusal;
};

ParseGuard* guard_of(xmlParserCtxtPtr context) {
  return context != nullptr ? static_cast<ParseGuard*>(context->_private) : nullptr;
}

long line_of(xmlParserCtxtPtr context) {
  return context != nullptr && context->input != nullptr ? context->input->line : 0;
}

void refuse(xmlParserCtxtPtr context, std::string reason) {
  ParseGuard* guard = guard_of(context);
  if (guard != nullptr && !guard->refusal) guard->refusal = Description{line_of(context), std::move(reason)};
}

// A SAX callback, where libxml2 allows the parser to be stopped. A document
// that is already not well-formed fails whatever follows, so it stops at
// once instead of recovering through every reference that remains.
xmlEntityPtr guarded_parameter_entity(void* user_data, const xmlChar* name) {
  auto* context = static_cast<xmlParserCtxtPtr>(user_data);
  ParseGuard* guard = guard_of(context);
  if (guard != nullptr) {
    bool too_many = ++guard->parameter_references > parameter_reference_limit;
    if (too_many || !context->wellFormed) {
      if (too_many) {
        try {
          refuse(context, "more than " + std::to_string(parameter_reference_limit) +
                              " parameter-entity references");
        } catch (...) {
        }
      }
      xmlStopParser(context);
      return nullptr;
    }
  }
  return xmlSAX2GetParameterEntity(user_data, name);
}

}  // namespace

std::string display_name(const char* url) {
  return xmlStrncasecmp(BAD_CAST url, BAD_CAST "file:", 5) == 0 ? path_of(url) : url;
}

xmlParserInputPtr load_external_entity(const char* url, const char* id, xmlParserCtxtPtr context) {
  bool local = url != nullptr && names_a_local_file(url);
  // XML_PARSE_NONET refuses the network too; libxslt's own parses of
  // xsl:include and xsl:import would not ask for it.
  xmlParserInputPtr input = local ? xmlNoNetExternalEntityLoader(url, id, context) : nullptr;
  if (input != nullptr || guard_of(context) == nullptr) return input;
  try {
    std::string name = url != nullptr ? display_name(url) : std::string(id != nullptr ? id : "");
    std::string why = local ? why_unreadable(url) : "network access is refused";
    if (why.empty()) why = "it could not be read";
    refuse(context, "can't load " + name + ": " + why);
  } catch (...) {
  }
  return nullptr;
}

xmlDocPtr parse_document(const char* url, xmlDictPtr dict, int options,
                         std::optional<Description>* refusal) {
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (context == nullptr) {
    *refusal = Description{0, "out of memory"};
    return nullptr;
  }
  if (dict != nullptr) {
    if (context->dict != nullptr) xmlDictFree(context->dict);
    context->dict = dict;
    xmlDictReference(dict);
  }
  xmlCtxtUseOptions(context, options);
  ParseGuard guard;
  context->_private = &guard;
  context->sax->getParameterEntity = guarded_parameter_entity;
  trim_texts_when_complete(context->sax);

  xmlDocPtr doc = nullptr;
  xmlParserInputPtr input = xmlLoadExternalEntity(url, nullptr, context);
  if (input != nullptr) {
    inputPush(context, input);
    if (context->directory == nullptr) context->directory = xmlParserGetDirectory(url);
    xmlParseDocument(context);
    if (context->wellFormed && !guard.refusal) {
      doc = context->myDoc;
    } else {
      xmlFreeDoc(context->myDoc);
    }
    context->myDoc = nullptr;
  }
  context->_private = nullptr;
  xmlFreeParserCtxt(context);
  *refusal = std::move(guard.refusal);
  return doc;
}

}  // namespace engine
