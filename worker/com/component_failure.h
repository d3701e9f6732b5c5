// A failed call of the XML DOM component, as the worker's steps on Windows
// return it.
#pragma once

#include <windows.h>

#include <string>

namespace worker::engine {

/// Which step failed, and how: what becomes the report line of a failure
/// that the component did not describe as a parse error.
struct ComponentFailure {
  std::string what;  ///< the step, in words
  HRESULT status = S_OK;
  /// Compiling or applying the stylesheet failed, so the thread's error
  /// object says why.
  bool in_the_stylesheet = false;
  /// Then the error object's description, when the failed interface vouches
  /// for it (see error_info.h); else empty.
  std::string description = std::string();
};

}  // namespace worker::engine
