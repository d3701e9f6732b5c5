// Tying the worker's life to the front end's.
#pragma once

namespace platform {

/// Makes the system end this process when the process that started it
/// ends, where the system can, whatever signals the starter ignored or
/// blocked: a worker never works on after its front end was killed. It
/// cannot cover an end that came before it was called; the report channel
/// shows that one (ReportChannelEnd::reader_gone). On Windows the front
/// end's job object does all of this, from before the worker's first
/// instruction.
void end_with_parent();

}  // namespace platform
