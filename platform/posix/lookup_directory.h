// A directory held open only to look names up in it.
#pragma once

namespace platform {

/// Opens the directory `path`, taken from the directory `base` (AT_FDCWD for
/// the current one), as a descriptor that the *at() calls can take names
/// from. -1, with errno set, when it cannot.
int open_lookup_directory(int base, const char* path);

}  // namespace platform
