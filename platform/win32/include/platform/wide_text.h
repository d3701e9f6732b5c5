// Converting between the 8-bit text of the programs and the wide text of the
// W API and COM. Every Windows file converts through these, so that a path
// or a message means the same characters wherever it is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// `text`, in the system code page (CP_ACP), as UTF-16. The programs'
/// manifest makes that code page UTF-8; where the system ignores it, the
/// front end's arguments and the worker's report lines are in the system's.
std::wstring widen(std::string_view text);

/// `text`, UTF-16, in the system code page.
std::string narrow(std::wstring_view text);

/// `path` made absolute against the current directory, as the system's path
/// rules make it (GetFullPathNameW); nothing when the system cannot, as for
/// an empty path.
std::optional<std::wstring> full_path(const std::wstring& path);

/// The path in the form that no length limit applies to: absolute, and
/// "\\?\" before it ("\\?\UNC\" for a share), which the wide functions take
/// as it stands. GetFullPathNameW has already made of it what the system's
/// path rules make of a plain path, so nothing else changes. The new file's
/// and the backup's names are longer than the target's, so a target that
/// nears MAX_PATH needs this even where the system lifts the limit. A path
/// that cannot be made absolute stays as it is, for the system to refuse.
std::wstring long_form(const std::string& path);

}  // namespace platform
