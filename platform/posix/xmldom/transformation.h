// Applying a compiled stylesheet to a document.
#pragma once

#include <oleauto.h>

#include "dom_error.h"
#include "library_handles.h"

namespace posix_xmldom {

/// Applies `style` to `source` and returns the serialized result in
/// `*text`, and the result tree in `*tree`. A transformation that reports an
/// error, stops at xsl:message terminate="yes" or gives no result fails:
/// `*error` then holds the reason and the line in the stylesheet where it is
/// known.
HRESULT transform_to_text(xsltStylesheetPtr style, xmlDocPtr source, BSTR* text, XmlDoc* tree,
                          DomError* error);

}  // namespace posix_xmldom
