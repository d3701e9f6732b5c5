// The command line that the front end hands to the worker.
#pragma once

#include <string>

/// "zemblat" followed by the three paths, each separated by one blank. A path
/// that is empty or holds a blank, a tab or a quote is quoted so that the
/// worker reads it back whole; any other is inserted as it is, so plain paths
/// give exactly "zemblat a b c".
std::string build_worker_command_line(const std::string& source, const std::string& stylesheet,
                                      const std::string& output);
