// The COM classes installed on this system: what the registry holds on
// Windows.
#pragma once

#include <cstddef>

#include <objbase.h>

namespace posix_com {

struct InstalledClass {
  const OLECHAR* prog_id;
  const CLSID* clsid;
  /// Creates a new object and asks it for `riid`.
  HRESULT (*create)(REFIID riid, void** object);
};

extern const InstalledClass installed_classes[];
extern const std::size_t installed_class_count;

}  // namespace posix_com
