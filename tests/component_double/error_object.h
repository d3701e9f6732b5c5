// How the double's objects say why a call failed: as the component does,
// through the thread's error object.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace component_double {

/// Sets the thread's error object to one with `description` and returns
/// E_FAIL, for a method to return.
HRESULT fail_with(const std::wstring& description);

/// An ISupportErrorInfo for an object whose interfaces `iids` set error
/// objects: it says so for them when `vouches`, and for no other; the caller
/// owns the one reference.
ISupportErrorInfo* error_info_support(std::initializer_list<IID> iids, bool vouches = true);

}  // namespace component_double
