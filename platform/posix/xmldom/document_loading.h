// Reading an XML document from a file.
#pragma once

#include <string>

#include "dom_error.h"
#include "library_handles.h"

namespace posix_xmldom {

/// Parses the file at `path`, or returns null and describes in `*error` why
/// it could not be read or parsed: the first error and its line.
XmlDoc load_xml_file(const std::string& path, DomError* error);

}  // namespace posix_xmldom
