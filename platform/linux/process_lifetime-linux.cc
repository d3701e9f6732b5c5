#include "platform/process_lifetime.h"

#include <sys/prctl.h>

#include <csignal>

namespace platform {

// SIGTERM, which the worker's output file handles by removing its scratch
// file before it ends.
void end_with_parent() { prctl(PR_SET_PDEATHSIG, SIGTERM); }

}  // namespace platform
