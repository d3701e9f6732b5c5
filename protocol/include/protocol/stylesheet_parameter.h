// The stylesheet parameters of a run: arguments of the form name=value after
// the three paths, which the front end passes on to the worker as it got them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace protocol {

/// Sets the stylesheet's top-level parameter `name` to the string `value`.
struct StylesheetParameter {
  std::string name;
  std::string value;
};

/// The parameter that `argument` sets: the name is everything before its
/// first '=', the value everything after it, possibly empty. Nothing for an
/// argument without '='.
std::optional<StylesheetParameter> parameter_of(const std::string& argument);

/// The parameters that `arguments` set, in their order; arguments without
/// '=' are left out.
std::vector<StylesheetParameter> parameters_of(const std::vector<std::string>& arguments);

/// The first parameter whose name an earlier one already has, if any.
const StylesheetParameter* repeated_parameter(const std::vector<StylesheetParameter>& parameters);

/// What refuses `repeated`, which sets the parameter that `earlier` set
/// already: "can't use b=2: the parameter b is already set", and for two
/// names that are one only once their prefixes resolve, "can't use b:q=2:
/// the parameter b:q is already set as a:q".
std::string repeated_parameter_message(const StylesheetParameter& repeated, const StylesheetParameter& earlier);

}  // namespace protocol
