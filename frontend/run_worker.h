// Running the worker: one call, from its start to its exit status.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "report_pipe.h"

/// Runs the program file `path` with `arguments` as what it receives (the
/// first is the name it sees itself by) in the front end's own current
/// directory, which it inherits, and with the writing end of `report` as its
/// report channel, named in its environment and the only thing it inherits
/// besides the standard streams. While it runs, `relay` reads `report` to
/// its end, which comes when the worker has ended; the worker ends with the
/// front end should the front end be killed. Returns the worker's exit
/// status (128 + N for a POSIX worker ended by signal N; not 0 when the
/// status cannot be read), or nothing when the worker could not be started.
std::optional<unsigned long> run_worker(const std::string& path, const std::vector<std::string>& arguments,
                                        protocol::ReportPipe& report, const std::function<void(std::FILE*)>& relay);
