// The thread's error object: where a COM component that fails a call puts
// the reason, since an HRESULT holds none.
#pragma once

#include <windows.h>

#include <string>

namespace worker::engine {

/// Drops any error object that an earlier call left on this thread, so that
/// the one read after the next call is that call's own.
void clear_error_info();

/// The description of the error object that a failed call through the
/// interface `iid` of `object` set on this thread, in the system code page.
/// Empty when the object does not say, through ISupportErrorInfo, that the
/// interface sets error objects: one on the thread then came from somewhere
/// else. The thread's error object is taken off it either way.
std::string take_error_description(IUnknown* object, REFIID iid);

}  // namespace worker::engine
