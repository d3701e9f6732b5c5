// Where the Windows tests find what they run: beside their own executable,
// as the build puts it and as a copy of the tests on a Windows machine
// keeps it, so that no path of the build machine is compiled in.
#pragma once

#include <filesystem>

namespace test_support {

/// The file `name` in the directory of the running test executable.
std::filesystem::path beside_test(const std::filesystem::path& name);

}  // namespace test_support
