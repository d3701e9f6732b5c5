// Writing the transformation's result to the output file.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include "ole_string.h"

/// Creates the file at `path` (or cuts an existing one to zero length) and
/// writes `text` in the system code page, then CR LF. When that fails, the
/// partly written file is removed and one report line names `path`.
void write_output_file(const ole_string& path, BSTR text);
