#include "stylesheet_parameters.h"

#include <libxslt/variables.h>

namespace engine {

namespace {

const xmlChar* xml_text(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

}  // namespace

bool set_string_parameters(xsltTransformContextPtr context, const std::vector<StylesheetParameter>& parameters) {
  for (const StylesheetParameter& parameter : parameters) {
    if (xsltQuoteOneUserParam(context, xml_text(parameter.name), xml_text(parameter.value)) != 0) return false;
  }
  return context->state != XSLT_STATE_ERROR;
}

}  // namespace engine
