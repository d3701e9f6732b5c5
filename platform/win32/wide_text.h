// Converting between the system code page and the wide text of the W API,
// and paths into the form the W API takes at any length.
#pragma once

#include <string>

namespace platform {

/// `text`, in the system code page (CP_ACP), as UTF-16.
std::wstring widen(const std::string& text);

/// The path in the form that no length limit applies to: absolute, and
/// "\\?\" before it ("\\?\UNC\" for a share), which the wide functions take
/// as it stands. GetFullPathNameW has already made of it what the system's
/// path rules make of a plain path, so nothing else changes. The new file's
/// and the backup's names are longer than the target's, so a target that
/// nears MAX_PATH needs this even where the system lifts the limit.
std::wstring long_form(const std::string& path);

}  // namespace platform
