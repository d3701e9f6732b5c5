#include "platform/executable_suffix.h"

namespace platform {

const char executable_suffix[] = ".exe";

}  // namespace platform
