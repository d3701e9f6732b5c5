#include "document_reading.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "url_reading.h"

namespace component_double {

namespace {

constexpr std::size_t none = std::wstring::npos;

bool read_file(const std::wstring& path, std::string* bytes) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::wstring text_of_utf8(std::string bytes) {
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  if (bytes.empty()) return std::wstring();
  int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
  return text;
}

long line_at(const std::wstring& text, std::size_t offset) {
  return 1 + static_cast<long>(std::count(text.begin(), text.begin() + std::min(offset, text.size()), L'\n'));
}

LoadedDocument failure(long line, std::wstring reason) {
  LoadedDocument document;
  document.line = line;
  document.reason = std::move(reason);
  return document;
}

bool starts_with_no_case(const std::wstring& text, const wchar_t* start) {
  std::size_t length = std::wcslen(start);
  return text.size() >= length &&
         CompareStringOrdinal(text.c_str(), static_cast<int>(length), start, static_cast<int>(length), TRUE) ==
             CSTR_EQUAL;
}

// A URL that the system's component would read over the network: another
// scheme than file:, a share, or a file: URL that names a host.
bool is_remote(const std::wstring& url) {
  if (starts_with_no_case(url, L"\\\\") || starts_with_no_case(url, L"//")) return true;
  if (starts_with_no_case(url, L"file:")) {
    std::wstring rest = url.substr(5);
    return starts_with_no_case(rest, L"//") && !starts_with_no_case(rest, L"///") &&
           !starts_with_no_case(rest, L"//localhost/");
  }
  std::size_t scheme = url.find(L"://");
  return scheme != none && scheme > 1;
}

// Reads what an external identifier names, as the component would.
bool fetch(const std::wstring& base, const std::wstring& reference, std::wstring* text, std::wstring* reason) {
  std::wstring url = resolve_reference(base, reference);
  if (is_remote(url)) {
    *reason = L"The system's component would fetch '" + url + L"' here; the double reaches no network.\r\n";
    return false;
  }
  std::string bytes;
  if (!read_file(path_of_url(url), &bytes)) {
    *reason = L"The system cannot locate the resource specified. Error processing resource '" + url + L"'.\r\n";
    return false;
  }
  *text = text_of_utf8(bytes);
  if (text->rfind(L"<?xml", 0) == 0) text->erase(0, text->find(L"?>") == none ? 0 : text->find(L"?>") + 2);
  return true;
}

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

void skip_blanks(const std::wstring& text, std::size_t* at) {
  while (*at < text.size() && is_blank(text[*at])) ++*at;
}

std::wstring name_at(const std::wstring& text, std::size_t* at) {
  std::size_t start = *at;
  while (*at < text.size() && !is_blank(text[*at]) && text[*at] != L'>' && text[*at] != L'/' &&
         text[*at] != L'[')
    ++*at;
  return text.substr(start, *at - start);
}

bool quoted_at(const std::wstring& text, std::size_t* at, std::wstring* value) {
  skip_blanks(text, at);
  if (*at >= text.size() || (text[*at] != L'"' && text[*at] != L'\'')) return false;
  std::size_t end = text.find(text[*at], *at + 1);
  if (end == none) return false;
  *value = text.substr(*at + 1, end - *at - 1);
  *at = end + 1;
  return true;
}

// SYSTEM "uri" or PUBLIC "id" "uri" at `at`: the uri, or empty.
std::wstring external_id_at(const std::wstring& text, std::size_t* at) {
  skip_blanks(text, at);
  std::wstring uri, id;
  if (text.compare(*at, 6, L"SYSTEM") == 0) {
    *at += 6;
    quoted_at(text, at, &uri);
  } else if (text.compare(*at, 6, L"PUBLIC") == 0) {
    *at += 6;
    if (quoted_at(text, at, &id)) quoted_at(text, at, &uri);
  }
  return uri;
}

struct Declarations {
  std::map<std::wstring, std::wstring> entities;           // name, replacement text
  std::map<std::wstring, std::wstring> external_entities;  // name, uri
  std::set<std::wstring> elements;
};

void read_declarations(const std::wstring& text, Declarations* declarations) {
  for (std::size_t at = text.find(L"<!ENTITY"); at != none; at = text.find(L"<!ENTITY", at)) {
    at += 8;
    skip_blanks(text, &at);
    if (at < text.size() && text[at] == L'%') continue;  // parameter entities stay unread
    std::wstring name = name_at(text, &at), value;
    std::size_t id = at;
    std::wstring uri = external_id_at(text, &id);
    if (!uri.empty()) {
      declarations->external_entities[name] = uri;
    } else if (quoted_at(text, &at, &value)) {
      declarations->entities[name] = value;
    }
  }
  for (std::size_t at = text.find(L"<!ELEMENT"); at != none; at = text.find(L"<!ELEMENT", at)) {
    at += 9;
    skip_blanks(text, &at);
    declarations->elements.insert(name_at(text, &at));
  }
}

// The elements of `body`, in order, with where each starts.
std::vector<std::pair<std::wstring, std::size_t>> elements_of(const std::wstring& body) {
  std::vector<std::pair<std::wstring, std::size_t>> elements;
  for (std::size_t at = body.find(L'<'); at != none; at = body.find(L'<', at + 1)) {
    if (at + 1 >= body.size() || body[at + 1] == L'/' || body[at + 1] == L'!' || body[at + 1] == L'?') continue;
    std::size_t name = at + 1;
    elements.emplace_back(name_at(body, &name), at);
  }
  return elements;
}

// Where the elements of `body` first nest deeper than `bound`.
std::size_t first_beyond_depth(const std::wstring& body, long bound) {
  long depth = 0;
  for (std::size_t at = body.find(L'<'); at != none; at = body.find(L'<', at + 1)) {
    if (at + 1 >= body.size() || body[at + 1] == L'!' || body[at + 1] == L'?') continue;
    if (body[at + 1] == L'/') {
      --depth;
      continue;
    }
    std::size_t end = body.find(L'>', at);
    if (end != none && end > 0 && body[end - 1] == L'/') continue;
    if (++depth > bound) return at;
  }
  return none;
}

}  // namespace

LoadedDocument read_document(const std::wstring& url, const DocumentSettings& settings) {
  std::string bytes;
  if (!read_file(path_of_url(url), &bytes)) return failure(0, L"The system cannot locate the object specified.\r\n");
  std::wstring text = text_of_utf8(bytes);
  std::size_t error = text.find(L"<<");
  if (error != none) return failure(line_at(text, error), L"A name was started with an invalid character.\r\n");
  // "MaxXMLSize Property": the bound counts the characters read, the
  // document's own and each external entity's or DTD's once, however often
  // the document refers to it; what entities expand to is not counted.
  std::size_t characters_read = text.size();
  const std::size_t size_bound = static_cast<std::size_t>(settings.max_xml_size) * 1024;
  auto beyond_size = [&](std::size_t more) {
    characters_read += more;
    return settings.max_xml_size != 0 && characters_read > size_bound;
  };
  const std::wstring too_large = L"The document is larger than MaxXMLSize allows.\r\n";
  if (beyond_size(0)) return failure(0, too_large);

  // The DOCTYPE and what it declares; the text keeps everything else.
  Declarations declarations;
  std::size_t doctype = text.find(L"<!DOCTYPE");
  std::size_t body_start = 0;
  // "ProhibitDTD Property": true refuses every DTD, an internal subset as
  // much as an external one, with this reason in version 3.
  if (doctype != none && settings.prohibit_dtd)
    return failure(line_at(text, doctype), L"Invalid at the top level of the document.\r\n");
  if (doctype != none) {
    std::size_t at = doctype + 9;
    skip_blanks(text, &at);
    name_at(text, &at);
    std::wstring dtd_uri = external_id_at(text, &at);
    skip_blanks(text, &at);
    if (at < text.size() && text[at] == L'[') {
      std::size_t end = text.find(L"]", at);
      if (end == none) return failure(line_at(text, at), L"Unexpected end of input.\r\n");
      read_declarations(text.substr(at + 1, end - at - 1), &declarations);
      at = end + 1;
    }
    body_start = text.find(L'>', at);
    if (body_start == none) return failure(line_at(text, at), L"Unexpected end of input.\r\n");
    ++body_start;
    skip_blanks(text, &body_start);  // outside the root element: no text of the document
    // "resolveExternals Property": the external subset is read only when it
    // is true, whether or not the document is validated.
    if (!dtd_uri.empty() && settings.resolve_externals) {
      std::wstring dtd, reason;
      if (!fetch(url, dtd_uri, &dtd, &reason)) return failure(line_at(text, doctype), reason);
      if (beyond_size(dtd.size())) return failure(line_at(text, doctype), too_large);
      read_declarations(dtd, &declarations);
    }
  }
  std::wstring head = text.substr(0, doctype == none ? 0 : doctype);
  std::wstring body = text.substr(body_start);
  long body_line = line_at(text, body_start) - 1;

  // Entity references, expanded; an external entity is read once.
  std::map<std::wstring, std::wstring> read_entities;
  std::wstring expanded;
  std::size_t copied = 0;
  for (std::size_t at = body.find(L'&'); at != none; at = body.find(L'&', at + 1)) {
    std::size_t end = body.find(L';', at);
    if (end == none) break;
    std::wstring name = body.substr(at + 1, end - at - 1);
    if (name.empty() || name[0] == L'#' || name == L"lt" || name == L"gt" || name == L"amp" || name == L"apos" ||
        name == L"quot")
      continue;
    std::wstring replacement;
    auto internal = declarations.entities.find(name);
    auto external = declarations.external_entities.find(name);
    if (internal != declarations.entities.end()) {
      replacement = internal->second;
    } else if (read_entities.count(name) != 0) {
      replacement = read_entities[name];
    } else if (external != declarations.external_entities.end() && settings.resolve_externals) {
      // "resolveExternals Property": an external entity is read only when it
      // is true; otherwise its reference is undefined.
      std::wstring reason;
      if (!fetch(url, external->second, &replacement, &reason))
        return failure(body_line + line_at(body, at), reason);
      if (beyond_size(replacement.size())) return failure(body_line + line_at(body, at), too_large);
      read_entities[name] = replacement;
    } else {
      return failure(body_line + line_at(body, at), L"Reference to undefined entity '" + name + L"'.\r\n");
    }
    expanded += body.substr(copied, at - copied) + replacement;
    copied = end + 1;
  }
  expanded += body.substr(copied);

  // "validateOnParse Property": true validates the document against its
  // DTD while it loads.
  if (settings.validate_on_parse && doctype != none) {
    for (const auto& [name, at] : elements_of(expanded)) {
      if (declarations.elements.count(name) == 0)
        return failure(body_line + line_at(expanded, at),
                       L"The element '" + name + L"' is used but not declared in the DTD/Schema.\r\n");
    }
  }
  // "MaxElementDepth Property": 0 is no bound; an entity's elements count
  // where the entity is referred to.
  if (settings.max_element_depth > 0) {
    std::size_t deep = first_beyond_depth(expanded, settings.max_element_depth);
    if (deep != none)
      return failure(body_line + line_at(expanded, deep),
                     L"Elements nest deeper than MaxElementDepth allows.\r\n");
  }
  // Blanks after the root element are no text of the document either.
  while (!expanded.empty() && is_blank(expanded.back())) expanded.pop_back();
  LoadedDocument document;
  document.loaded = true;
  document.text = head + expanded;
  return document;
}

std::wstring string_value(const std::wstring& text) {
  std::wstring value;
  bool in_markup = false;
  for (wchar_t c : text) {
    if (c == L'<') {
      in_markup = true;
    } else if (c == L'>' && in_markup) {
      in_markup = false;
    } else if (!in_markup) {
      value += c;
    }
  }
  return value;
}

}  // namespace component_double
