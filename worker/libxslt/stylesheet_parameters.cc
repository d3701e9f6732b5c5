#include "libxslt/stylesheet_parameters.h"

#include <map>
#include <tuple>
#include <utility>

#include <libxml/tree.h>
#include <libxslt/variables.h>

using protocol::StylesheetParameter;

namespace worker::engine {

namespace {

const xmlChar* xml_text(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// A parameter's expanded name: whether it has a namespace, the namespace,
// the local name.
using ExpandedName = std::tuple<bool, std::string, std::string>;

// The name as xsltQuoteOneUserParam reads it: {namespace}local, or a QName
// split at its first colon, unless that comes first, whose prefix the
// stylesheet's document element binds.
std::optional<ExpandedName> expanded_name(xsltStylesheetPtr style, const std::string& name) {
  if (!name.empty() && name[0] == '{') {
    std::size_t close = name.find('}');
    if (close == std::string::npos) return std::nullopt;
    return ExpandedName{true, name.substr(1, close - 1), name.substr(close + 1)};
  }
  std::size_t colon = name.find(':');
  if (colon == 0 || colon == std::string::npos) return ExpandedName{false, "", name};
  xmlNsPtr ns = xmlSearchNs(style->doc, xmlDocGetRootElement(style->doc), xml_text(name.substr(0, colon)));
  if (ns == nullptr || ns->href == nullptr) return std::nullopt;
  return ExpandedName{true, reinterpret_cast<const char*>(ns->href), name.substr(colon + 1)};
}

}  // namespace

std::optional<RepeatedParameter> find_repeated_parameter(xsltStylesheetPtr style,
                                                         const std::vector<StylesheetParameter>& parameters) {
  std::map<ExpandedName, const StylesheetParameter*> seen;
  for (const StylesheetParameter& parameter : parameters) {
    std::optional<ExpandedName> name = expanded_name(style, parameter.name);
    if (!name) continue;
    auto [earlier, added] = seen.emplace(std::move(*name), &parameter);
    if (!added) return RepeatedParameter{earlier->second, &parameter};
  }
  return std::nullopt;
}

bool set_string_parameters(xsltTransformContextPtr context, const std::vector<StylesheetParameter>& parameters) {
  for (const StylesheetParameter& parameter : parameters) {
    if (xsltQuoteOneUserParam(context, xml_text(parameter.name), xml_text(parameter.value)) != 0) return false;
  }
  return context->state != XSLT_STATE_ERROR;
}

}  // namespace worker::engine
