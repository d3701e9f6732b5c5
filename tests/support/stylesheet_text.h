// Stylesheets written out by tests.
#pragma once

#include <string>

namespace test_support {

const std::string xsl_open =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n";
const std::string xsl_close = "</xsl:stylesheet>\n";

/// A version 1.0 stylesheet with `body` (templates, xsl:output) inside
/// xsl:stylesheet, which starts on line 1.
inline std::string stylesheet(const std::string& body) { return xsl_open + body + xsl_close; }

}  // namespace test_support
