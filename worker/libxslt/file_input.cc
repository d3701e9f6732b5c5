#include "file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlmemory.h>

#include "files_read.h"

namespace engine {

namespace {

bool has_file_scheme(const char* url) { return xmlStrncasecmp(BAD_CAST url, BAD_CAST "file:", 5) == 0; }

int match_local(const char* url) { return names_a_local_file(url) ? 1 : 0; }

// C callbacks of libxml2's input: nothing may throw through them.
void* open_input(const char* url) {
  try {
    int fd = open_local_file(path_of(url).c_str());
    if (fd == -1) return nullptr;
    // What a run reads, it may not write: a file not remembered is not read.
    int* context = remember_file_read(fd) ? new (std::nothrow) int(fd) : nullptr;
    if (context == nullptr) close(fd);
    return context;
  } catch (...) {
    return nullptr;
  }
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

const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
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

std::string path_of(const char* url) {
  if (!has_file_scheme(url)) return url;
  const char* rest = url + 5;
  if (std::strncmp(rest, "//localhost/", 12) == 0) {
    rest += 11;
  } else if (std::strncmp(rest, "///", 3) == 0) {
    rest += 2;
  }
  char* unescaped = xmlURIUnescapeString(rest, 0, nullptr);
  if (unescaped == nullptr) return rest;
  std::string path = unescaped;
  xmlFree(unescaped);
  return path;
}

std::string file_url(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    char* directory = getcwd(nullptr, 0);
    if (directory != nullptr) {
      absolute = std::string(directory) + "/" + path;
      std::free(directory);
    }
  }
  xmlChar* escaped = xmlURIEscapeStr(BAD_CAST absolute.c_str(), BAD_CAST "/");
  if (escaped == nullptr) return absolute;
  std::string url = std::string("file://") + reinterpret_cast<const char*>(escaped);
  xmlFree(escaped);
  return url;
}

int open_local_file(const char* path, std::string* why) {
  struct stat status;
  if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
    if (why != nullptr)
      *why = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : std::string("it is ") + kind_of(status.st_mode);
    errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  int fd;
  do {
    fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) {
    if (why != nullptr) *why = std::strerror(errno);
    return -1;
  }
  // It may have changed since the look: only a regular file is read, and
  // without O_NONBLOCK.
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &status) == -1 || !S_ISREG(status.st_mode) || flags == -1 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    if (why != nullptr) *why = "it is not a regular file";
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

std::string why_unreadable(const char* url) {
  std::string why;
  int fd = open_local_file(path_of(url).c_str(), &why);
  if (fd == -1) return "can't open the file: " + why;
  close(fd);
  return {};
}

void register_file_input() {
  // The only input there is: libxml2's own would open what is refused here
  // (and block on a FIFO), and would reach the network.
  xmlCleanupInputCallbacks();
  xmlRegisterInputCallbacks(match_local, open_input, read_input, close_input);
}

}  // namespace engine
