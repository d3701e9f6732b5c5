#include "resource_loading.h"

#include <string>

#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/xsltutils.h>

#include "exslt_loading.h"
#include "file_input.h"

namespace engine {

namespace {

// libxslt's own loader, which the one installed here wraps.
xsltDocLoaderFunc default_loader = nullptr;

std::string why_not_loaded(const xmlChar* uri) {
  std::string reason = why_unreadable(reinterpret_cast<const char*>(uri));
  if (!reason.empty()) return reason;
  xmlErrorPtr error = xmlGetLastError();
  if (error != nullptr && error->message != nullptr) {
    reason = error->message;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  }
  return reason.empty() ? "it could not be parsed" : reason;
}

xmlDocPtr load_resource(const xmlChar* uri, xmlDictPtr dict, int options, void* context,
                        xsltLoadType type) {
  xmlResetLastError();
  xmlDocPtr doc = default_loader(uri, dict, options, context, type);
  if (type == XSLT_LOAD_STYLESHEET && doc != nullptr) load_exslt_if_declared(doc);
  if (type == XSLT_LOAD_DOCUMENT && doc == nullptr) {
    // The context of a document load is the transformation's; the error
    // puts it in its error state, located at the instruction that asked.
    xsltTransformError(static_cast<xsltTransformContextPtr>(context), nullptr, nullptr,
                       "document() can't load %s: %s\n", reinterpret_cast<const char*>(uri),
                       why_not_loaded(uri).c_str());
  }
  return doc;
}

}  // namespace

void install_resource_loader() {
  // xsltDocDefaultLoader is the loader in use, which xsltSetLoaderFunc replaces.
  default_loader = xsltDocDefaultLoader;
  xsltSetLoaderFunc(load_resource);
}

}  // namespace engine
