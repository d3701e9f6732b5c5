// The arguments after the three paths: stylesheet parameters (name=value),
// the search path (--path DIRS or --path=DIRS), and nothing else that begins
// with "--". Both programs read them the same way: the front end to refuse
// what it cannot run before anything is touched, the worker to run it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace protocol {

/// What the arguments after the three paths ask for.
struct RunArguments {
  /// The name=value arguments, as given and in their order.
  std::vector<std::string> settings;
  /// Where each of `settings` stands among the arguments read, so that a
  /// program may pass on the setting in the text its system gave it.
  std::vector<std::size_t> setting_positions;
  /// The --path values, as given: the worker gets each as --path=VALUE.
  std::vector<std::string> path_values;
  /// The directories of every --path value, in the order they are searched.
  std::vector<std::string> search_path;
};

/// Reads `arguments` (those after the three paths). An argument that begins
/// with "--" is an option: --path takes the next argument as its value,
/// --path=VALUE the rest of its own; any other is refused. Of the rest, those
/// with '=' are stylesheet parameters and the others are ignored. Returns why
/// the arguments cannot be used, in words, or nothing.
std::optional<std::string> read_run_arguments(const std::vector<std::string>& arguments, RunArguments* run);

/// The directories that a --path value names, split at ':' and blanks as
/// xsltproc splits its --path, empty names left out.
std::vector<std::string> search_path_directories(const std::string& value);

}  // namespace protocol
