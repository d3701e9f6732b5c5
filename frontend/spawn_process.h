// Starting one program and, when asked, waiting for its end.
#pragma once

#include <string>
#include <vector>

/// spawn_process's result for arguments beyond the system's limit.
constexpr int spawn_arguments_too_long = -2;

/// Starts the program file `application` in `directory`, with `arguments`
/// as what it receives (the first is the name it sees itself by). With `wait`
/// non-zero it waits without limit for the program to end and stores its exit
/// status in `*exit_code` (when not null): 128 + N for a POSIX program ended
/// by signal N, and STILL_ACTIVE on Windows when the code cannot be read.
/// Returns 0 when the program was started, spawn_arguments_too_long when the
/// arguments are more than the system lets a program be given, and -1 when
/// it could not be started for any other reason.
int spawn_process(const std::string& application, const std::vector<std::string>& arguments,
                  const std::string& directory, int wait, unsigned long* exit_code = nullptr);
