#include "protocol/run_arguments.h"

namespace protocol {

namespace {

const char path_option[] = "--path";

bool is_separator(char c) { return c == ':' || c == ' '; }

}  // namespace

std::vector<std::string> search_path_directories(const std::string& value) {
  std::vector<std::string> directories;
  std::size_t at = 0;
  while (at < value.size()) {
    while (at < value.size() && is_separator(value[at])) ++at;
    std::size_t end = at;
    while (end < value.size() && !is_separator(value[end])) ++end;
    if (end > at) directories.push_back(value.substr(at, end - at));
    at = end;
  }
  return directories;
}

std::optional<std::string> read_run_arguments(const std::vector<std::string>& arguments, RunArguments* run) {
  *run = RunArguments{};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.rfind("--", 0) != 0) {
      if (argument.find('=') != std::string::npos) {
        run->settings.push_back(argument);
        run->setting_positions.push_back(i);
      }
      continue;
    }
    std::optional<std::string> value;
    if (argument == path_option) {
      if (i + 1 == arguments.size()) return "can't use --path: a list of directories must follow it";
      value = arguments[++i];
    } else if (argument.rfind(std::string(path_option) + "=", 0) == 0) {
      value = argument.substr(sizeof path_option);
    } else {
      // A mistyped option would otherwise be a parameter or nothing, and the
      // run would quietly not do what was asked.
      std::string name = argument.substr(0, argument.find('='));
      return "can't use " + argument + ": plendrow has no option " + name;
    }
    run->path_values.push_back(*value);
    for (std::string& directory : search_path_directories(*value)) run->search_path.push_back(std::move(directory));
  }
  return std::nullopt;
}

}  // namespace protocol
