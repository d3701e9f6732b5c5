// The XML DOM component's entry for the COM runtime.
#pragma once

#include <objbase.h>

namespace posix_xmldom {

/// Creates a new, empty document object and asks it for `riid`.
HRESULT create_document(REFIID riid, void** object);

}  // namespace posix_xmldom
