// The interface IDs of the component's XSLT template and processor, which
// mingw-w64's uuid library does not hold. The worker and the component
// double share them.
#pragma once

#include <windows.h>

/// IXSLTemplate: {2933BF93-7B36-11D2-B20E-00C04F983E60}, as documented.
inline constexpr IID xsl_template_iid = {0x2933bf93, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
/// IXSLProcessor: {2933BF92-7B36-11D2-B20E-00C04F983E60}.
inline constexpr IID xsl_processor_iid = {0x2933bf92, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
