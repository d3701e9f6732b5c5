#include "libxslt/document_parsing.h"

#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/xinclude.h>

#include "libxslt/catalog_lookup.h"
#include "libxslt/file_input.h"
#include "libxslt/local_urls.h"
#include "libxslt/memory.h"
#include "libxslt/search_path.h"
#include "libxslt/text_trimming.h"
#include "platform/system_error.h"

namespace worker::engine {

namespace {

// What one parse found against it. libxml2 hands a parser's _private on to
// the contexts it makes for external entities, and XInclude to the
// contexts of the documents it includes, so they report here too.
struct ParseGuard {
  xmlParserCtxtPtr document = nullptr;  // the parse whose lines a refusal gives
  xmlParserCtxtPtr counted = nullptr;   // the parse whose references are counted
  long parameter_references = 0;
  std::optional<Failure> refusal;
  std::optional<std::string> unread_dtd;  // why a part of the DTD was left out
  bool saw_xinclude = false;
  bool include_failed = false;  // XInclude failed, which libxml2 reported at the xi:include
};

ParseGuard* guard_of(xmlParserCtxtPtr context) {
  return context != nullptr ? static_cast<ParseGuard*>(context->_private) : nullptr;
}

// The line of the document being parsed, which an entity reference
// stands on while the entity is read.
long line_of_reference(ParseGuard* guard, xmlParserCtxtPtr context) {
  if (guard->document != nullptr) context = guard->document;
  return context != nullptr && context->input != nullptr ? context->input->line : 0;
}

void refuse(ParseGuard* guard, long line, std::string reason) {
  if (!guard->refusal) guard->refusal = Failure{line, std::move(reason)};
}

// A context that has read nothing yet, whose first load is the document
// itself; those of external entities count as inputs of their parent's.
bool is_fresh(xmlParserCtxtPtr context) { return context->inputNr == 0 && context->input_id <= 1; }

// SAX callbacks, where libxml2 allows the parser to be stopped. A document
// that is already not well-formed fails whatever follows, so it stops at
// once instead of recovering through every reference that remains.
xmlEntityPtr guarded_parameter_entity(void* user_data, const xmlChar* name) {
  auto* context = static_cast<xmlParserCtxtPtr>(user_data);
  ParseGuard* guard = guard_of(context);
  if (guard != nullptr) {
    if (guard->counted != context) {
      guard->counted = context;
      guard->parameter_references = 0;
    }
    bool too_many = ++guard->parameter_references > parameter_reference_limit;
    if (too_many || !context->wellFormed) {
      if (too_many) {
        try {
          refuse(guard, line_of_reference(guard, context),
                 "more than " + std::to_string(parameter_reference_limit) + " parameter-entity references");
        } catch (...) {
        }
      }
      xmlStopParser(context);
      return nullptr;
    }
  }
  return xmlSAX2GetParameterEntity(user_data, name);
}

// An entity that the content references and nothing defines loses its text,
// which libxml2 reports as an error and then goes on without.
xmlEntityPtr guarded_entity(void* user_data, const xmlChar* name) {
  auto* context = static_cast<xmlParserCtxtPtr>(user_data);
  xmlEntityPtr entity = xmlSAX2GetEntity(user_data, name);
  ParseGuard* guard = guard_of(context);
  if (entity == nullptr && guard != nullptr && context->inSubset == 0) {
    try {
      std::string reason = "Entity '" + std::string(reinterpret_cast<const char*>(name)) + "' not defined";
      if (guard->unread_dtd) reason += " (" + *guard->unread_dtd + ")";
      refuse(guard, line_of_reference(guard, context), std::move(reason));
    } catch (...) {
    }
    xmlStopParser(context);
  }
  return entity;
}

// Whether a document holds an xi:include, so that one without is not walked.
void watched_start(void* user_data, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri,
                   int namespace_count, const xmlChar** namespaces, int attribute_count, int defaulted_count,
                   const xmlChar** attributes) {
  trim_completed_text(static_cast<xmlParserCtxtPtr>(user_data));
  if (uri != nullptr) {
    ParseGuard* guard = guard_of(static_cast<xmlParserCtxtPtr>(user_data));
    if (guard != nullptr && (xmlStrEqual(uri, XINCLUDE_NS) || xmlStrEqual(uri, XINCLUDE_OLD_NS)))
      guard->saw_xinclude = true;
  }
  xmlSAX2StartElementNs(user_data, name, prefix, uri, namespace_count, namespaces, attribute_count,
                        defaulted_count, attributes);
}

void guard_callbacks(xmlParserCtxtPtr context) {
  context->sax->getParameterEntity = guarded_parameter_entity;
  context->sax->getEntity = guarded_entity;
  context->sax->startElementNs = watched_start;
  context->sax->endElementNs = end_element_trimming_text;
}

struct Loaded {
  xmlParserInputPtr input = nullptr;
  Failure failure;    // why it could not be read, when it could not
  std::string shown;  // how a reason names it
};

// How a reason names the resource at `url`, read as `read`: the path of a
// local file, any other URL as it is.
std::string shown_name(const char* url, const ReadUrl& read) {
  return read.place == UrlPlace::local_file ? read.path : url;
}

// Reads a resource as libxml2's own loader would: a local file that is
// there is read as it is; anything else is looked up in the catalogs, first
// as an identifier and then as a URI. What remains a network name, or a
// file of another machine, is refused. What none of that reads, the search
// path may have. `read` is `url` as read_url read it, when `url` is given.
Loaded load_read(const char* url, const ReadUrl* read, const char* id, xmlParserCtxtPtr context) {
  platform::SystemError error{ENOENT};
  bool local_tried = false;
  UrlPlace last = UrlPlace::local_file;
  auto attempt = [&](const std::string& resource, const ReadUrl& resource_read) -> xmlParserInputPtr {
    last = resource_read.place;
    if (last != UrlPlace::local_file) return nullptr;
    local_tried = true;
    return open_input(context, resource_read.path, resource, &error);
  };
  std::string resource = url != nullptr ? url : "";
  Loaded loaded;
  if (url != nullptr) loaded.input = attempt(resource, *read);
  bool look_up = loaded.input == nullptr && (!local_tried || is_missing(error));
  if (look_up) {
    if (auto mapped = catalog_entry_for(id, url, context)) {
      resource = *mapped;
      loaded.input = attempt(resource, read_url(resource.c_str()));
      look_up = loaded.input == nullptr && (last != UrlPlace::local_file || is_missing(error));
    }
  }
  if (look_up && !resource.empty()) {
    if (auto mapped = catalog_uri_for(resource.c_str(), context))
      loaded.input = attempt(*mapped, read_url(mapped->c_str()));
  }
  if (loaded.input == nullptr) loaded.input = open_from_search_path(context, url);
  loaded.shown = url != nullptr ? shown_name(url, *read) : std::string(id != nullptr ? id : "");
  if (loaded.input == nullptr) {
    std::string why = last == UrlPlace::other_machine ? only_local_files("read")
                      : last == UrlPlace::network || !local_tried ? "network access is refused"
                                                                  : platform::describe(error);
    loaded.failure.reason = "can't load " + loaded.shown + ": " + why;
  }
  return loaded;
}

Loaded load_input(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (url == nullptr) return load_read(nullptr, nullptr, id, context);
  ReadUrl read = read_url(url);
  return load_read(url, &read, id, context);
}

bool is_xinclude_element(xmlNodePtr node) {
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr && xmlStrEqual(node->name, XINCLUDE_NODE) &&
         (xmlStrEqual(node->ns->href, XINCLUDE_NS) || xmlStrEqual(node->ns->href, XINCLUDE_OLD_NS));
}

// libxml2 reports an include loop that runs through another document, and
// then leaves the xi:include where it was and returns success. An include
// that is still there is one that failed. The walk is iterative: a
// document can be deeper than the stack would like.
bool has_xinclude_left(xmlDocPtr doc) {
  xmlNodePtr node = doc->children;
  while (node != nullptr) {
    if (is_xinclude_element(node)) return true;
    if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
      node = node->children;
      continue;
    }
    while (node != nullptr && node->next == nullptr) {
      node = node->parent;
      if (node == reinterpret_cast<xmlNodePtr>(doc)) return false;
    }
    if (node != nullptr) node = node->next;
  }
  return false;
}

// The document, or null with `guard` saying whether the worker refused it or
// XInclude failed; else it was not well-formed.
xmlDocPtr parse_input(xmlParserCtxtPtr context, xmlParserInputPtr input, const char* url, ParseGuard* guard,
                      int options) {
  xmlDocPtr doc = nullptr;
  inputPush(context, input);
  if (context->directory == nullptr) context->directory = xmlParserGetDirectory(url);
  xmlParseDocument(context);
  if (context->wellFormed && !guard->refusal) {
    doc = context->myDoc;
  } else {
    xmlFreeDoc(context->myDoc);
  }
  context->myDoc = nullptr;
  guard->document = nullptr;
  if (doc != nullptr && guard->saw_xinclude) {
    // libxml2 processes the includes of included documents itself.
    bool failed = xmlXIncludeProcessFlagsData(doc, options, guard) < 0 || has_xinclude_left(doc);
    if (failed || guard->refusal) {
      guard->include_failed = !guard->refusal;
      xmlFreeDoc(doc);
      doc = nullptr;
    }
  }
  return doc;
}

Parsed refused(Failure failure) {
  Parsed parsed;
  parsed.failure = std::move(failure);
  return parsed;
}

// A parser context with the worker's callbacks; its _private is `guard`.
xmlParserCtxtPtr new_context(xmlDictPtr dict, int options, ParseGuard* guard) {
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (context == nullptr) return nullptr;
  if (dict != nullptr) {
    if (context->dict != nullptr) xmlDictFree(context->dict);
    context->dict = dict;
    xmlDictReference(dict);
  }
  xmlCtxtUseOptions(context, options);
  context->_private = guard;
  guard->document = context;
  guard_callbacks(context);
  return context;
}

void free_context(xmlParserCtxtPtr context) {
  context->_private = nullptr;
  xmlFreeParserCtxt(context);
}

// The schemes whose names libxml2 would fetch or open, and not just names.
bool names_a_place(const std::string& scheme) {
  for (const char* place : {"file", "http", "https", "ftp"})
    if (xmlStrcasecmp(reinterpret_cast<const xmlChar*>(scheme.c_str()), reinterpret_cast<const xmlChar*>(place)) == 0)
      return true;
  return false;
}

}  // namespace

std::string display_name(const char* url) { return shown_name(url, read_url(url)); }

Parsed parse_file(const std::string& path, int options, DiagnosticLog* log) {
  ParseGuard guard;
  xmlParserCtxtPtr context = new_context(nullptr, options, &guard);
  if (context == nullptr) throw std::bad_alloc();
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> owned(context, free_context);
  std::string url = file_url(path);
  platform::SystemError error;
  xmlParserInputPtr input = open_input(context, path, url, &error);
  ReadUrl read;
  if (input == nullptr && is_missing(error)) read = read_url(path.c_str());
  const std::string& scheme = read.scheme;
  if (!scheme.empty()) {
    // Build files name the installed stylesheets by their release URIs: a
    // URI that names no file here is read as a reference in a document is.
    Loaded loaded = load_read(path.c_str(), &read, nullptr, context);
    input = loaded.input;
    url = path;
    // A name that only reads as a URI (at10:30.xml) and that nothing maps
    // is a missing file, not a refused fetch.
    if (input == nullptr)
      return refused(names_a_place(scheme) ? std::move(loaded.failure)
                                           : Failure{0, "can't open the file: " + platform::describe(error)});
  } else if (input == nullptr) {
    input = open_from_search_path(context, path.c_str());
    if (input == nullptr) return refused(Failure{0, "can't open the file: " + platform::describe(error)});
    url = input->filename;
  }
  log->set_document(input->filename);
  Parsed parsed;
  parsed.doc = parse_input(context, input, url.c_str(), &guard, options);
  if (parsed.doc != nullptr) return parsed;
  if (guard.refusal) return refused(std::move(*guard.refusal));
  parsed.diagnosed = true;
  parsed.failure = guard.include_failed ? log->first_error("XInclude failed")
                                        : log->first_problem("the document could not be parsed");
  return parsed;
}

Parsed parse_resource(const char* url, xmlDictPtr dict, int options) {
  ParseGuard guard;
  xmlParserCtxtPtr context = new_context(dict, options, &guard);
  if (context == nullptr) throw std::bad_alloc();
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> owned(context, free_context);
  Loaded loaded = load_input(url, nullptr, context);
  if (loaded.input == nullptr) return refused(std::move(loaded.failure));
  Parsed parsed;
  parsed.doc = parse_input(context, loaded.input, url, &guard, options);
  if (parsed.doc != nullptr) return parsed;
  if (guard.refusal) return refused(std::move(*guard.refusal));
  parsed.diagnosed = true;
  parsed.failure.reason = "can't load " + loaded.shown + (guard.include_failed ? ": an xi:include in it failed"
                                                                               : ": it is not a well-formed document");
  return parsed;
}

xmlParserInputPtr load_external_entity(const char* url, const char* id, xmlParserCtxtPtr context) {
  try {
    Loaded loaded = load_input(url, id, context);
    ParseGuard* guard = guard_of(context);
    if (guard == nullptr || context == nullptr) return loaded.input;
    bool fresh = is_fresh(context);
    if (loaded.input != nullptr) {
      // A document that XInclude reads gets the limits of any other.
      if (fresh) guard_callbacks(context);
      return loaded.input;
    }
    if (context->inSubset != 0) {
      if (!guard->unread_dtd) guard->unread_dtd = std::move(loaded.failure.reason);
    } else if (!fresh) {
      refuse(guard, line_of_reference(guard, context), std::move(loaded.failure.reason));
    }
    // A document that XInclude cannot read is XInclude's to report: the
    // include may have a fallback.
  } catch (...) {
    // Left out for want of memory, which the run then reports.
    note_memory_ran_out();
  }
  return nullptr;
}

}  // namespace worker::engine
