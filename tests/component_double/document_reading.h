// What the double's load() makes of a URL: the document's text, or why it
// did not load, in the component's words.
#pragma once

#include <string>

namespace component_double {

struct LoadedDocument {
  bool loaded = false;
  std::wstring text;    ///< the file's UTF-8 text, when loaded
  long line = 0;        ///< where the error lies; 0 for a file that cannot be read
  std::wstring reason;  ///< ends in CR LF, as the component's reasons do
};

/// Reads the file that `url` names (see path_of_url). The double parses
/// nothing: a document is malformed when a line of it holds "<<", and the
/// first such line is where the error lies.
LoadedDocument read_document(const std::wstring& url);

/// The text of a document as an XPath string value: its markup (the XML
/// declaration, tags and comments) left out.
std::wstring string_value(const std::wstring& text);

}  // namespace component_double
