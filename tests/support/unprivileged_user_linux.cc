/*
 * For root, builds a setpriv command that switches to user and group 65534 and drops the extra
 * groups; any other user gets the plain program path.
 */
#include "unprivileged_user.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace test_support {

namespace {
constexpr uid_t nobody = 65534;
}

uid_t unprivileged_uid() { return geteuid() == 0 ? nobody : geteuid(); }

std::vector<std::string> unprivileged_plendrow(const fs::path& plendrow, const fs::path& bin) {
  if (geteuid() != 0) return {plendrow.string()};
  fs::create_directories(bin);
  fs::permissions(bin, fs::perms::all);
  // Both go side by side, and overwriting lets a second call use the same `bin`.
  for (const char* program : {"plendrow", "zemblat"})
    fs::copy_file(plendrow.parent_path() / program, bin / program, fs::copy_options::overwrite_existing);
  std::string id = std::to_string(nobody);
  return {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", (bin / "plendrow").string()};
}

}  // namespace test_support
