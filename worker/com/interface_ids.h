// Interface IDs of the XML DOM component that msxml2.h declares and
// mingw-w64's import libraries do not define.
#pragma once

#include <windows.h>
#include <msxml2.h>

// IXMLDOMDocument2, {2933BF95-7B36-11D2-B20E-00C04F983E60}: setProperty.
// Defined in interface_ids-win32.cc.
