// The interface IDs of the XML DOM component that msxml2.h declares and
// mingw-w64's uuid library does not hold, as documented. The worker and the
// component double share them.
#pragma once

#include <windows.h>

namespace worker::engine {

/// IXMLDOMDocument2, which has setProperty: {2933BF95-7B36-11D2-B20E-00C04F983E60}.
inline constexpr IID xml_dom_document2_iid = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
/// IXSLTemplate: {2933BF93-7B36-11D2-B20E-00C04F983E60}.
inline constexpr IID xsl_template_iid = {0x2933bf93, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
/// IXSLProcessor: {2933BF92-7B36-11D2-B20E-00C04F983E60}.
inline constexpr IID xsl_processor_iid = {0x2933bf92, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

}  // namespace worker::engine
