// Serializing a transformation's result into a BSTR.
#pragma once

#include <oleauto.h>

#include <libxslt/xsltInternals.h>

namespace posix_xmldom {

/// Serializes `result` as `style`'s xsl:output asks, straight into a new
/// BSTR, so that the text exists only once. An empty result gives an empty
/// BSTR. Returns E_OUTOFMEMORY or E_FAIL when serializing fails.
HRESULT serialize_result(xmlDocPtr result, xsltStylesheetPtr style, BSTR* text);

}  // namespace posix_xmldom
