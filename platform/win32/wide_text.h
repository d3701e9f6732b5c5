// Converting between the system code page and the wide text of the W API.
#pragma once

#include <string>

namespace platform {

/// `text`, in the system code page (CP_ACP), as UTF-16.
std::wstring widen(const std::string& text);

}  // namespace platform
