#include "libxslt/file_input.h"

#include <cstdio>
#include <memory>
#include <new>

#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlmemory.h>

#include "libxslt/files_read.h"
#include "libxslt/local_urls.h"
#include "libxslt/memory.h"
#include "platform/files.h"
#include "platform/regular_file.h"

namespace worker::engine {

namespace {

// C callbacks of libxml2's input: nothing may throw through them.
int read_input(void* context, char* buffer, int length) {
  auto* file = static_cast<std::FILE*>(context);
  std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(length), file);
  if (n == 0 && std::ferror(file)) return -1;
  return static_cast<int>(n);
}

int close_input(void* context) { return std::fclose(static_cast<std::FILE*>(context)) == 0 ? 0 : -1; }

int match_local(const char* url) {
  try {
    return read_url(url).place == UrlPlace::local_file ? 1 : 0;
  } catch (...) {
    note_memory_ran_out();
    return 0;
  }
}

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
    return open_remembered(read_url(url).path, &error);
  } catch (...) {
    note_memory_ran_out();
    return nullptr;
  }
}

}  // namespace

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

}  // namespace worker::engine
