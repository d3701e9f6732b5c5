// Starting one program and, when asked, waiting for its end.
#pragma once

#include <windows.h>

/// Starts `application` with `command_line` (its whole command line, first
/// word included; the buffer must be writable) in `directory`. With `wait`
/// non-zero it waits without limit for the program to end and stores its exit
/// code in `*exit_code` (when not null); a code that cannot be read is stored
/// as STILL_ACTIVE. Returns 0 when the program was started, -1 when it could
/// not be.
int spawn_process(const char* application, char* command_line, const char* directory, int wait,
                  DWORD* exit_code = nullptr);
