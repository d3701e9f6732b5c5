/*
 * Walks a stylesheet's elements for an EXSLT namespace declaration and, on a hit, loads and
 * registers the library; a flag then spares later stylesheets both steps.
 */
#include "libxslt/exslt_loading.h"

#include <dlfcn.h>

#include <libxslt/xsltutils.h>

namespace worker::engine {

namespace {

bool exslt_loaded = false;

bool declares_exslt(xmlNodePtr node) {
  static const xmlChar exslt_prefix[] = "http://exslt.org/";
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next) {
      // Leaving out the closing NUL compares 17 bytes, so whatever follows the last slash matches.
      if (ns->href != nullptr && xmlStrncmp(ns->href, exslt_prefix, sizeof exslt_prefix - 1) == 0)
        return true;
    }
    if (declares_exslt(node->children)) return true;
  }
  return false;
}

bool load_exslt() {
  // Kept loaded until the process ends, as its registrations are.
  void* library = dlopen(PLENDROW_EXSLT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  auto register_all = library ? reinterpret_cast<void (*)()>(dlsym(library, "exsltRegisterAll")) : nullptr;
  if (register_all == nullptr) {
    xsltGenericError(xsltGenericErrorContext, "can't load the EXSLT library: %s\n", dlerror());
    return false;
  }
  register_all();
  // Set only after registration, so a failed load is tried again at the next call that finds a
  // declaration.
  exslt_loaded = true;
  return true;
}

}  // namespace

// A document without a root element declares nothing and gives true.
bool load_exslt_if_declared(xmlDocPtr stylesheet) {
  return exslt_loaded || !declares_exslt(xmlDocGetRootElement(stylesheet)) || load_exslt();
}

}  // namespace worker::engine
