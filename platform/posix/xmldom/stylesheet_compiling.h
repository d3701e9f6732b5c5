// Compiling a loaded document as an XSLT stylesheet.
#pragma once

#include "dom_error.h"
#include "library_handles.h"

namespace posix_xmldom {

/// Compiles `*tree` as a stylesheet. On success the stylesheet owns the tree
/// and `*tree` is released; on failure `*error` says why, with the line in the
/// stylesheet where it is known, and `*tree` is null when the failed
/// stylesheet took the tree with it.
///
/// The compiled stylesheet always serializes its result as UTF-8, whatever
/// xsl:output asks, so that the result's declaration and its bytes agree.
Stylesheet compile_stylesheet(XmlDoc* tree, DomError* error);

}  // namespace posix_xmldom
