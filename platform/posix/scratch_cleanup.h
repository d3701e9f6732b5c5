// Removing a named scratch file when a signal ends the process, so that a
// killed run leaves nothing behind.
#pragma once

#include <string>

namespace platform {

/// Removes `scratch` from `directory` (a descriptor) should SIGTERM, SIGINT
/// or SIGHUP end the process, until forget_scratch; one file at a time.
void remove_scratch_on_signals(int directory, const std::string& scratch);

/// The scratch file is gone or in place: a signal removes nothing.
void forget_scratch();

}  // namespace platform
