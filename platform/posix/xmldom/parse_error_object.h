// The IXMLDOMParseError that a document object hands out: a snapshot of the
// document's last error.
#pragma once

#include <msxml2.h>

#include "dom_error.h"

namespace posix_xmldom {

/// A new parse-error object holding `error`, with one reference.
IXMLDOMParseError* make_parse_error(const DomError& error);

}  // namespace posix_xmldom
