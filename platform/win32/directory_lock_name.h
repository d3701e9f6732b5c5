// The name of the lock object that the runs in one directory share (see
// directory_lock-win32.cc), for the tests that stand in for another run.
#pragma once

#include <string>

namespace platform {

/// The lock's object name for `directory`, without a namespace prefix: one
/// name for every path that reaches the same directory, however spelled.
std::wstring directory_lock_name(const std::string& directory);

}  // namespace platform
