#include "file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include <libxml/uri.h>
#include <libxml/xmlIO.h>

namespace engine {

namespace {

// The path that a file URL names, as libxml2's own file input reads it.
const char* path_of(const char* url) {
  if (std::strncmp(url, "file://localhost/", 17) == 0) return url + 16;
  if (std::strncmp(url, "file:///", 8) == 0) return url + 7;
  if (std::strncmp(url, "file:/", 6) == 0) return url + 5;
  return url;
}

int match_local(const char* url) { return names_a_local_file(url) ? 1 : 0; }

int open_url(const char* url) {
  int fd = open_local_file(path_of(url));
  if (fd == -1 && errno == ENOENT) {
    // A reference resolved against a base may come back %-escaped.
    char* unescaped = xmlURIUnescapeString(path_of(url), 0, nullptr);
    if (unescaped != nullptr) {
      fd = open_local_file(unescaped);
      int error = errno;
      xmlFree(unescaped);
      errno = error;
    }
  }
  return fd;
}

// A C callback: nothing may throw through libxml2's frames.
void* open_input(const char* url) {
  int fd = open_url(url);
  if (fd == -1) return nullptr;
  int* context = new (std::nothrow) int(fd);
  if (context == nullptr) close(fd);
  return context;
}

int read_input(void* context, char* buffer, int length) {
  ssize_t n;
  do {
    n = read(*static_cast<int*>(context), buffer, static_cast<std::size_t>(length));
  } while (n == -1 && errno == EINTR);
  return static_cast<int>(n);
}

int close_input(void* context) {
  int* fd = static_cast<int*>(context);
  int result = close(*fd);
  delete fd;
  return result;
}

}  // namespace

std::string why_unreadable(const char* url) {
  int fd = open_url(url);
  if (fd == -1) return std::string("can't open the file: ") + std::strerror(errno);
  close(fd);
  return {};
}

bool names_a_local_file(const char* url) {
  xmlURIPtr uri = xmlParseURI(url);
  // What does not parse as a URI is a plain path.
  if (uri == nullptr) return true;
  bool local = uri->scheme == nullptr || xmlStrcasecmp(BAD_CAST uri->scheme, BAD_CAST "file") == 0;
  xmlFreeURI(uri);
  return local;
}

int open_local_file(const char* path) {
  // O_NONBLOCK only for the open: a FIFO opens at once, and its reads then
  // give its data, or the end of the file when nobody writes to it.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) return -1;
  struct stat status;
  int error = 0;
  int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 || fstat(fd, &status) == -1) {
    error = errno;
  } else if (S_ISDIR(status.st_mode)) {
    error = EISDIR;
  }
  if (error != 0) {
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

void register_file_input() {
  // Callbacks registered last are asked first, ahead of libxml2's own; a
  // file that cannot be opened here fails there too.
  xmlRegisterInputCallbacks(match_local, open_input, read_input, close_input);
}

}  // namespace engine
