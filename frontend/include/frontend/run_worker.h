// Running the worker: one call, from its start to its exit status.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "protocol/report_pipe.h"

namespace frontend {

/// What became of a run of the worker.
struct WorkerRun {
  enum class Start {
    started,             ///< it ran and ended with `exit_code`
    arguments_too_long,  ///< the arguments are more than the system lets a program be given
    failed,              ///< it could not be started for any other reason
  };
  Start start = Start::failed;
  /// The exit status of a worker that started: 128 + N for a POSIX worker
  /// ended by signal N; not 0 when the status cannot be read.
  unsigned long exit_code = 0;
};

/// Runs the program file `path` with `arguments` as what it receives (the
/// first is the name it sees itself by) in the front end's own current
/// directory, which it inherits, and with the writing end of `report` as its
/// report channel, named in its environment and the only thing it inherits
/// besides the standard streams. While it runs, `relay` reads `report` to
/// its end, which comes when the worker has ended; the worker ends with the
/// front end should the front end be killed.
WorkerRun run_worker(const std::string& path, const std::vector<std::string>& arguments,
                     protocol::ReportPipe& report, const std::function<void(std::FILE*)>& relay);

}  // namespace frontend
