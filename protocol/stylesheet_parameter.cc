#include "protocol/stylesheet_parameter.h"

#include <set>

namespace protocol {

std::optional<StylesheetParameter> parameter_of(const std::string& argument) {
  std::size_t equals = argument.find('=');
  if (equals == std::string::npos) return std::nullopt;
  return StylesheetParameter{argument.substr(0, equals), argument.substr(equals + 1)};
}

std::vector<StylesheetParameter> parameters_of(const std::vector<std::string>& arguments) {
  std::vector<StylesheetParameter> parameters;
  for (const std::string& argument : arguments) {
    if (auto parameter = parameter_of(argument)) parameters.push_back(std::move(*parameter));
  }
  return parameters;
}

const StylesheetParameter* repeated_parameter(const std::vector<StylesheetParameter>& parameters) {
  std::set<std::string> names;
  for (const StylesheetParameter& parameter : parameters) {
    if (!names.insert(parameter.name).second) return &parameter;
  }
  return nullptr;
}

std::string repeated_parameter_message(const StylesheetParameter& repeated, const StylesheetParameter& earlier) {
  std::string message = "can't use " + repeated.name + "=" + repeated.value + ": the parameter " + repeated.name +
                        " is already set";
  if (earlier.name != repeated.name) message += " as " + earlier.name;
  return message;
}

}  // namespace protocol
