#include "libxslt/search_path.h"

#include <cstdio>
#include <cstring>

#include "libxslt/file_input.h"
#include "libxslt/local_urls.h"
#include "platform/regular_file.h"

namespace worker::engine {

namespace {

std::vector<std::string>& directories() {
  static std::vector<std::string>* list = new std::vector<std::string>;
  return *list;
}

// Where each directory may have `url`: the directory, '/', and what follows
// the last '/' of the name as written (escapes, a query and all), as
// xsltproc builds it.
std::vector<std::string> candidates(const char* url) {
  std::vector<std::string> names;
  if (url == nullptr) return names;
  const char* slash = std::strrchr(url, '/');
  std::string segment = slash != nullptr ? slash + 1 : url;
  for (const std::string& directory : directories()) names.push_back(directory + "/" + segment);
  return names;
}

// libxml2 opens such a name as the file it spells, and then as the file its
// unescaped text names.
std::vector<std::string> readings_of(const std::string& candidate) {
  std::vector<std::string> paths{candidate};
  ReadUrl read = read_url(candidate.c_str());
  if (read.place == UrlPlace::local_file && read.path != candidate) paths.push_back(read.path);
  return paths;
}

}  // namespace

void set_search_path(std::vector<std::string> list) { directories() = std::move(list); }

xmlParserInputPtr open_from_search_path(xmlParserCtxtPtr context, const char* url) {
  for (const std::string& candidate : candidates(url)) {
    for (const std::string& path : readings_of(candidate)) {
      platform::SystemError error;
      if (xmlParserInputPtr input = open_input(context, path, file_url(path), &error)) return input;
    }
  }
  return nullptr;
}

bool in_search_path(const char* url) {
  for (const std::string& candidate : candidates(url)) {
    for (const std::string& path : readings_of(candidate)) {
      platform::SystemError ignored;
      if (std::FILE* file = platform::open_regular_file(path, &ignored)) {
        std::fclose(file);
        return true;
      }
    }
  }
  return false;
}

}  // namespace worker::engine
