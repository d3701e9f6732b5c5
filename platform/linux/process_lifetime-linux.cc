#include "platform/process_lifetime.h"

#include <sys/prctl.h>

#include <csignal>

namespace platform {

// SIGTERM, which the worker's output file handles by removing its scratch
// file before it ends. A starter's ignored or blocked SIGTERM is inherited
// through exec, so the worker takes the default action and the signal back
// first: a caller that ignores SIGTERM must not keep a worker alive.
void end_with_parent() {
  std::signal(SIGTERM, SIG_DFL);
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &terminate, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
}

}  // namespace platform
