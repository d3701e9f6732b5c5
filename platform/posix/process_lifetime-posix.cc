// A POSIX system without a parent-death signal: a worker whose front end is
// killed while it runs finishes its run. It writes nothing but its own
// output file, whole, and its report line reaches no one.
#include "platform/process_lifetime.h"

namespace platform {

void end_with_parent() {}

}  // namespace platform
