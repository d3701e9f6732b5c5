// The file names that Windows keeps for its devices. Pure logic on a path's
// text, written once so that every build tests it; the Windows file
// functions use it.
#pragma once

#include <string>

namespace platform {

enum class DeviceName {
  none,          ///< a file's name
  null_device,   ///< NUL, which takes what is written and keeps nothing
  other_device,  ///< another device: a console, a port, a printer
};

/// What the last component of the Windows path `path` names. The reserved
/// names are those of the page "Naming Files, Paths, and Namespaces": CON,
/// PRN, AUX, NUL, COM and LPT followed by a digit or a superscript 1, 2 or
/// 3, in any case, and each of them followed by an extension ("NUL.txt" is
/// NUL). As the system's path rules read a name, blanks before the
/// extension or the end, and a colon after the name ("NUL:"), leave it the
/// device. A path in the "\\?\" form is taken as it stands, and names a file.
DeviceName windows_device_name(const std::u16string& path);

}  // namespace platform
