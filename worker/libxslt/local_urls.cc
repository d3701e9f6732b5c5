#include "libxslt/local_urls.h"

#include <cstring>
#include <memory>
#include <new>

#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

namespace worker::engine {

namespace {

bool equal_ignoring_case(const xmlChar* text, const char* word) { return xmlStrcasecmp(text, BAD_CAST word) == 0; }

// Where the path of a local file: URL starts, as libxml2's own file input
// and output take it; the text as it is when it has no file: prefix before
// a "/" ("file:x" is a file of that name to libxml2, as to xsltproc).
const char* after_file_prefix(const char* text) {
  if (xmlStrncasecmp(BAD_CAST text, BAD_CAST "file:", 5) != 0 || text[5] != '/') return text;
  const char* rest = text + 5;
  if (xmlStrncasecmp(BAD_CAST rest, BAD_CAST "//localhost/", 12) == 0) return rest + 11;
  if (std::strncmp(rest, "///", 3) == 0) return rest + 2;
  return rest;
}

std::string unescaped(const char* text) {
  std::unique_ptr<char, void (*)(void*)> result(xmlURIUnescapeString(text, 0, nullptr), xmlFree);
  if (result == nullptr) throw std::bad_alloc();
  return result.get();
}

// What a URL path keeps as it is: the unreserved and sub-delimiting
// characters, '@' and '/'. A ':' is escaped too, or the first segment of a
// relative name such as "at10:30.xml" would read as a scheme.
bool kept_in_url(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("-._~!$&'()*+,;=@/", c) != nullptr;
}

}  // namespace

ReadUrl read_url(const char* url) {
  ReadUrl read;
  std::unique_ptr<xmlURI, void (*)(xmlURIPtr)> uri(xmlParseURI(url), xmlFreeURI);
  if (uri == nullptr) {
    // What does not parse as a URI is a plain path.
    read.path = read.path_as_written = after_file_prefix(url);
    return read;
  }
  if (uri->scheme != nullptr) read.scheme = uri->scheme;
  read.has_path = uri->path != nullptr;
  if (uri->scheme != nullptr && !equal_ignoring_case(BAD_CAST uri->scheme, "file")) {
    read.place = UrlPlace::network;
  } else if (uri->server != nullptr && uri->server[0] != '\0' &&
             !equal_ignoring_case(BAD_CAST uri->server, "localhost")) {
    read.place = UrlPlace::other_machine;
  } else {
    read.path_as_written = after_file_prefix(url);
    read.path = unescaped(read.path_as_written.c_str());
  }
  return read;
}

std::string file_url(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string url;
  url.reserve(path.size());
  for (unsigned char c : path) {
    if (kept_in_url(c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 0xF];
    }
  }
  return url;
}

std::string only_local_files(const char* verb) { return std::string("a stylesheet may ") + verb + " only local files"; }

}  // namespace worker::engine
