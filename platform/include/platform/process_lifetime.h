// Tying the worker's life to the front end's.
#pragma once

namespace platform {

/// Makes the system end this process when the process that started it
/// ends, where the system can: a worker never works on after its front end
/// was killed. (On Windows the front end's job object does this.)
void end_with_parent();

}  // namespace platform
