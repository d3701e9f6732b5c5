// Starting a program with a console of its own, for the tests of what a
// console shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "test_process.h"

namespace test_support {

/// As start_process, but the program gets a new console of its own, without
/// a window; its standard handles are still the captured files.
std::unique_ptr<StartedProcess> start_process_with_console(const std::vector<std::string>& argv,
                                                           const std::string& directory,
                                                           const std::vector<std::string>& environment = {});

}  // namespace test_support
