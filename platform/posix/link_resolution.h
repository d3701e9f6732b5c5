// Following the links at the end of a path, one directory at a time.
#pragma once

#include <string>

#include "platform/owned_handle.h"

namespace platform {

/// The entry that a path names once the links at its end are followed: the
/// directory holding it, open for lookups, and its name there. Each step is
/// taken from the directory before it, so no path longer than one that the
/// user or a link gave is ever built.
struct FinalEntry {
  OwnedHandle directory;
  std::string name;
};

/// Follows `path`, taken from the directory `base` (AT_FDCWD for the current
/// one), until its last entry is no link or does not exist. False, with
/// errno set: ELOOP after too many links, EISDIR when the path ends in a
/// directory ("", "." or ".."), or why a directory on the way cannot be
/// opened.
bool locate_final_entry(int base, const std::string& path, FinalEntry* entry);

/// The directory part of `path` ("." when it has none) and its last part.
void split_path(const std::string& path, std::string* directory, std::string* name);

}  // namespace platform
