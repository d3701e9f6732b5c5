// Splitting a Windows program path to find the directory the worker lies in,
// by the rules of its code page. (A POSIX path splits at '/' alone; see
// worker_location-posix.cc.)
#pragma once

#include <string>

namespace frontend {

/// The drive and directory parts of a program path.
struct PathDirectory {
  std::string drive;      ///< "C:" when the second character is a colon, else empty.
  std::string directory;  ///< Up to and including the last separator; may be empty.
};

/// Splits `path` on the bytes of its code page: both '\\' and '/' separate,
/// and a byte for which `is_lead_byte` holds takes the byte behind it along,
/// so that the trail byte of a double-byte character never counts as a
/// separator. Platform-free, so that it is tested and fuzzed on every build.
PathDirectory split_invocation_path(const std::string& path,
                                    bool (*is_lead_byte)(unsigned char));

}  // namespace frontend
