// Running the built programs from tests, as a user's shell would.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace test_support {

struct ProcessResult {
  int exit_code = -1;  ///< the exit status; 128 + N for a process killed by signal N
  std::string out;     ///< everything written to standard output
  std::string err;     ///< everything written to standard error
};

class StartedProcess;

}  // namespace test_support

/// A started process is the platform runner's own type, complete only there,
/// so its deletion is defined there too: callers can hold and drop one.
template <>
struct std::default_delete<test_support::StartedProcess> {
  void operator()(test_support::StartedProcess* process) const;
};

namespace test_support {

/// Starts `argv` (argv[0] is a path, or a bare name looked up on PATH) in
/// `directory` with standard input from the null device, capturing its
/// output. `environment` entries of the form NAME=VALUE are added to or
/// replace the test's own environment.
std::unique_ptr<StartedProcess> start_process(const std::vector<std::string>& argv,
                                              const std::string& directory,
                                              const std::vector<std::string>& environment = {});

/// Waits for a started process and collects what it printed.
ProcessResult finish_process(std::unique_ptr<StartedProcess> process);

/// start_process and finish_process in one.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& directory,
                          const std::vector<std::string>& environment = {});

}  // namespace test_support
