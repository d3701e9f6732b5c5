// Opening a path beneath a directory, and nowhere else.
#pragma once

#include <string>

namespace platform {

/// Opens `path`, relative to the directory open as `directory`, as openat
/// does, but only where each step of its resolution stays beneath that
/// directory. An absolute path, a ".." above it or a symbolic link that
/// leads out fails with errno EXDEV; the system itself decides where it can.
/// Elsewhere the path is opened one component at a time, following no link
/// (see open_beneath_stepwise). O_CLOEXEC is always added.
int open_beneath(int directory, const std::string& path, int flags);

/// Whether open_beneath follows the links that stay beneath the directory,
/// the system checking each step; where it does not, it follows none.
bool open_beneath_follows_links();

/// The portable form: each component opened from the one before with
/// O_NOFOLLOW, ".." taking the walk back up. A symbolic link anywhere on the
/// way fails with errno ELOOP, a ".." above `directory` or an absolute path
/// with EXDEV.
int open_beneath_stepwise(int directory, const std::string& path, int flags);

}  // namespace platform
