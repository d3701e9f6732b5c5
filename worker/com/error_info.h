// The thread's error object: where a COM component that fails a call puts
// the reason, since an HRESULT holds none.
#pragma once

#include <string>

/// Drops any error object that an earlier call left on this thread, so that
/// the one read after the next call is that call's own.
void clear_error_info();

/// The description of the error object that the last failed call set on this
/// thread, in the system code page, or empty when it set none. Reading it
/// takes the object off the thread.
std::string take_error_description();
