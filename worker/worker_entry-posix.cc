// The worker's process entry on POSIX: the paths arrive as separate
// arguments, exactly as the front end passed them.
#include "platform/process_lifetime.h"
#include "worker/worker_main.h"

using worker::worker_main;

int main(int argc, char** argv) {
  // Before anything else: from here on the worker ends with its front end,
  // and worker_main's first step sees whether that ended already.
  platform::end_with_parent();
  return worker_main(std::vector<std::string>(argv, argv + argc));
}
