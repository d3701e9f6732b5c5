#include "platform/executable_path.h"

namespace platform {

const char executable_suffix[] = "";

// POSIX text is UTF-8 or a single-byte code, where no byte hides a separator.
bool is_lead_byte(unsigned char) { return false; }

}  // namespace platform
