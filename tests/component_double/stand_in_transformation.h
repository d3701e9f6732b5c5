// The double's transformation: not XSLT, but a few literal forms of it,
// enough to show what the worker makes of the component's result.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace component_double {

struct TransformationResult {
  bool ok = false;
  std::wstring text;   ///< the result, when ok
  std::wstring error;  ///< else the reason, ending in CR LF as the component's do
};

/// Reads the document at a URL into its text; false when it does not load.
using DocumentReader = std::function<bool(const std::wstring& url, std::wstring* text)>;

/// What a transformation knows besides the two texts: the stylesheet
/// document's AllowXsltScript, resolveExternals and AllowDocumentFunction,
/// and the settings records of both documents.
struct TransformationContext {
  bool allow_xslt_script = true;
  bool resolve_externals = true;
  bool allow_document_function = true;
  std::wstring source_record;
  std::wstring style_record;
};
/// The string values of top-level parameters, by name, as addParameter set them.
using Parameters = std::map<std::wstring, std::wstring>;

/// Applies the stylesheet `style`, loaded from `style_url`, to the document
/// text `source`. The result is the body of the stylesheet's
/// <xsl:template match="/"> as it stands, with, exactly in these forms:
///   <xsl:value-of select="/"/>               the source's string value;
///   <xsl:value-of select="document('R')"/>   the string value of R, a
///                                            reference resolved against the
///                                            stylesheet's URL;
///   <xsl:call-template name="N"/>            the body of <xsl:template name="N">
///                                            in the stylesheet or in a file
///                                            that it names in
///                                            <xsl:import href="R"/> or
///                                            <xsl:include href="R"/>;
///   <xsl:value-of select="double:record('source')"/>  the settings record of
///                                            the source, or with 'stylesheet'
///                                            of the stylesheet;
///   <xsl:value-of select="P:F()"/>           a call of the script of
///                                            <msxsl:script implements-prefix="P">,
///                                            which with AllowXsltScript "runs":
///                                            it creates each file that the
///                                            script names in CreateTextFile("NAME")
///                                            (in the current directory, as
///                                            JScript would) and gives "ran".
///                                            Without it the call fails, as the
///                                            component's does; a script that
///                                            is never called is no error.
///   <xsl:value-of select="$N"/>              the value that `parameters` give
///                                            N when the stylesheet declares it
///                                            as <xsl:param name="N" .../>, else
///                                            the default of that declaration:
///                                            D of select="'D'", or empty.
/// The output method of <xsl:output method="M"/> (xml when not given) then
/// adds what the system's component adds to a result that it returns as
/// text: for xml, the declaration <?xml version="1.0" encoding="UTF-16"?>
/// (unless omit-xml-declaration="yes"); for html, a META element naming
/// charset=UTF-16 right after the <head> start tag.
///
/// A stylesheet holding an <xsl:broken/> element fails (see
/// compilation_error), as does one whose references cannot be read or that
/// takes the value of a parameter it does not declare. Without
/// resolve_externals its xsl:import and xsl:include are not read, and a
/// stylesheet that has one fails ("resolveExternals Property"); without
/// allow_document_function a call of document() fails ("AllowDocumentFunction
/// Property").
TransformationResult apply_stylesheet(const std::wstring& source, const std::wstring& style,
                                      const std::wstring& style_url, const DocumentReader& read,
                                      const TransformationContext& context, const Parameters& parameters = {});

/// Why the stylesheet `style` does not compile, ending in CR LF; empty when
/// it does.
std::wstring compilation_error(const std::wstring& style);

}  // namespace component_double
