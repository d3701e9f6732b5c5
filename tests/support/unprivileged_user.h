// Running the built front end as a user whom permission bits stop.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

/// That user: the test's own, or nobody when the tests run as root.
uid_t unprivileged_uid();

/// The command that runs the built front end `plendrow` as that user. As
/// root it goes through setpriv, from copies of both programs in `bin`
/// (made, and open to everyone), as the build tree may lie where that user
/// cannot reach it.
std::vector<std::string> unprivileged_plendrow(const std::filesystem::path& plendrow,
                                               const std::filesystem::path& bin);

}  // namespace test_support
