// Failures of ReplaceFileW, made in the worker's own process: the double is
// loaded into it as the component is, and so can stand between the worker's
// file layer and the system for one run, while the worker's code takes the
// same path as it does when the system fails it. No switch of the worker's
// is involved; only the double, registered in a test prefix, does this.
#pragma once

#include <string>

namespace component_double {

/// Arranges what the processing instruction
///   <?double-replace-file error="N" leaves="L" times="T" moves-fail="M"?>
/// in `style` asks for, if it is there: the next T calls (1 when not given)
/// of ReplaceFileW by the program fail with the error N, leaving what the
/// system's documentation says is left: L = "nothing-moved" (the default),
/// "earlier-at-backup" (the replaced file moved to the backup name, the
/// replacement under its own), or "earlier-gone" (the replaced file gone).
/// With M, every MoveFileExW of a file whose name ends in ".plendrow-new"
/// fails with the error M, as when another program holds it. Only the
/// program's own imports are redirected; false when they cannot be.
bool arrange_replace_fault(const std::wstring& style);

}  // namespace component_double
