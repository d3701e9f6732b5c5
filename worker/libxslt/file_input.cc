#include "file_input.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlmemory.h>

#include "platform/files.h"
#include "platform/regular_file.h"
#include "files_read.h"
#include "memory.h"

namespace engine {

namespace {

bool has_file_scheme(const char* url) { return xmlStrncasecmp(BAD_CAST url, BAD_CAST "file:", 5) == 0; }

// C callbacks of libxml2's input: nothing may throw through them.
int read_input(void* context, char* buffer, int length) {
  auto* file = static_cast<std::FILE*>(context);
  std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(length), file);
  if (n == 0 && std::ferror(file)) return -1;
  return static_cast<int>(n);
}

int close_input(void* context) { return std::fclose(static_cast<std::FILE*>(context)) == 0 ? 0 : -1; }

int match_local(const char* url) { return names_a_local_file(url) ? 1 : 0; }

// The one open of every file the worker reads. What a run reads, it may not
// write: a file that cannot be remembered as read is not read.
std::FILE* open_remembered(const std::string& path, platform::SystemError* error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::open_regular_file(path, error), std::fclose);
  if (file == nullptr || !remember_file_read(fileno(file.get()), error)) return nullptr;
  // libxml2 reads in blocks of its own; a second buffer would only copy them.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  return file.release();
}

// libxml2's own input, for the catalogs: a C callback, which nothing may
// throw through.
void* open_registered_input(const char* url) {
  try {
    platform::SystemError error;
    return open_remembered(path_of(url), &error);
  } catch (...) {
    note_memory_ran_out();
    return nullptr;
  }
}

// What a URL path keeps as it is: the unreserved and sub-delimiting
// characters, '@' and '/'. A ':' is escaped too, or the first segment of a
// relative name such as "at10:30.xml" would read as a scheme.
bool kept_in_url(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("-._~!$&'()*+,;=@/", c) != nullptr;
}

}  // namespace

bool names_a_local_file(const char* url) {
  xmlURIPtr uri = xmlParseURI(url);
  // What does not parse as a URI is a plain path.
  if (uri == nullptr) return true;
  bool local = uri->scheme == nullptr || xmlStrcasecmp(BAD_CAST uri->scheme, BAD_CAST "file") == 0;
  xmlFreeURI(uri);
  return local;
}

std::string scheme_of(const char* text) {
  xmlURIPtr uri = xmlParseURI(text);
  if (uri == nullptr) return "";
  std::string scheme = uri->scheme != nullptr ? uri->scheme : "";
  xmlFreeURI(uri);
  return scheme;
}

std::string path_of(const char* url) {
  xmlURIPtr uri = xmlParseURI(url);
  if (uri == nullptr) return url;
  xmlFreeURI(uri);
  const char* rest = url;
  if (has_file_scheme(url)) {
    rest = url + 5;
    if (std::strncmp(rest, "//localhost/", 12) == 0) {
      rest += 11;
    } else if (std::strncmp(rest, "///", 3) == 0) {
      rest += 2;
    }
  }
  char* unescaped = xmlURIUnescapeString(rest, 0, nullptr);
  if (unescaped == nullptr) throw std::bad_alloc();
  std::string path = unescaped;
  xmlFree(unescaped);
  return path;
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

xmlParserInputBufferPtr open_input_buffer(const std::string& path, platform::SystemError* error) {
  std::FILE* file = open_remembered(path, error);
  if (file == nullptr) return nullptr;
  xmlParserInputBufferPtr buffer =
      xmlParserInputBufferCreateIO(read_input, close_input, file, XML_CHAR_ENCODING_NONE);
  if (buffer == nullptr) {
    std::fclose(file);
    throw std::bad_alloc();
  }
  return buffer;
}

xmlParserInputPtr open_input(xmlParserCtxtPtr context, const std::string& path, const std::string& url,
                             platform::SystemError* error) {
  xmlParserInputBufferPtr buffer = open_input_buffer(path, error);
  if (buffer == nullptr) return nullptr;
  xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
  if (input == nullptr) {
    xmlFreeParserInputBuffer(buffer);
    throw std::bad_alloc();
  }
  input->filename = reinterpret_cast<const char*>(xmlStrdup(BAD_CAST url.c_str()));
  if (input->filename == nullptr) {
    xmlFreeInputStream(input);
    throw std::bad_alloc();
  }
  return input;
}

bool is_missing(platform::SystemError error) { return error.code == ENOENT || error.code == ENOTDIR; }

void register_file_input() {
  // The only input there is: libxml2's own would open what is refused here
  // (and block on a FIFO), and would reach the network.
  xmlCleanupInputCallbacks();
  xmlRegisterInputCallbacks(match_local, open_registered_input, read_input, close_input);
}

}  // namespace engine
