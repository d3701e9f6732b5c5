// How the double's objects say why a call failed: as the component does,
// through the thread's error object.
#pragma once

#include <windows.h>

#include <string>

namespace component_double {

/// Sets the thread's error object to one with `description` and returns
/// E_FAIL, for a method to return.
HRESULT fail_with(const std::wstring& description);

}  // namespace component_double
