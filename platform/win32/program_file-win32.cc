#include "platform/executable_path.h"

#include <windows.h>

namespace platform {

const char executable_suffix[] = ".exe";

bool is_lead_byte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

}  // namespace platform
