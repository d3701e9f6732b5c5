// Running the built programs from tests, as a user's shell would.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct ProcessResult {
  int exit_code = -1;  ///< the exit status; 128 + N for a process killed by signal N
  std::string out;     ///< everything written to standard output
  std::string err;     ///< everything written to standard error
};

/// Runs `argv` (argv[0] is a path, or a bare name looked up on PATH) in
/// `directory` with standard input from the null device, and waits for it.
/// `environment` entries of the form NAME=VALUE are added to or replace the
/// test's own environment.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& directory,
                          const std::vector<std::string>& environment = {});

}  // namespace test_support
