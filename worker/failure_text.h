// Reasons for report lines about failures that carry only a code.
#pragma once

#include <windows.h>
#include <objbase.h>

#include "ole_string.h"

/// `what`, then the meaning of the system error `error`.
ole_string system_failure_text(const char* what, DWORD error);

/// `what`, then the status code `hr` in hexadecimal.
ole_string hresult_failure_text(const char* what, HRESULT hr);
