// Which forms of what only Linux has the programs under test were built
// with: Linux's own, or the portable POSIX ones that another system gets and
// that a Linux build makes when asked. Tests of a behaviour that only the
// Linux forms have expect the portable form's documented answer instead.
#pragma once

namespace test_support {

inline constexpr bool linux_forms = PLENDROW_LINUX_FORMS != 0;

// What the portable form says of a symbolic link anywhere on a written
// file's way: without a kernel-checked resolution it follows none.
inline constexpr char portable_link_refusal[] = "a symbolic link is on its way";

}  // namespace test_support
