// A POSIX system without a parent-death signal: the worker still holds the
// directory lock it inherited, so it never works beside another run.
#include "platform/process_lifetime.h"

namespace platform {

void end_with_parent() {}

}  // namespace platform
