// What the double's load() makes of a URL: the document's text, or why it
// did not load, in the component's words.
#pragma once

#include <string>

#include "document_settings.h"

namespace component_double {

struct LoadedDocument {
  bool loaded = false;
  std::wstring text;    ///< the file's UTF-8 text, entities expanded, when loaded
  long line = 0;        ///< where the error lies; 0 for a file that cannot be read
  std::wstring reason;  ///< ends in CR LF, as the component's reasons do
};

/// Reads the file that `url` names (see path_of_url) under `settings`. The
/// double parses little:
/// - a document is malformed when a line of it holds "<<", and the first
///   such line is where the error lies;
/// - a DOCTYPE may name an external DTD (SYSTEM or PUBLIC) and hold an
///   internal subset of <!ENTITY name "text">, <!ENTITY name SYSTEM "uri">
///   and <!ELEMENT name ...> declarations; an external DTD holds the same.
///   External ones are read only with resolve_externals, as the component
///   reads them: a local file for real, while one over http: or on a share
///   fails the load with a reason that says it would have been fetched, so
///   that nothing reaches the network. A reference &name; to an entity that
///   is not declared, or whose declaration was not read, is an undefined
///   entity;
/// - with validate_on_parse, a document with a DOCTYPE is valid only when
///   each element it uses is declared;
/// - with prohibit_dtd, a document with a DOCTYPE does not load;
/// - with max_element_depth, elements may nest no deeper;
/// - with max_xml_size, the characters read (the file's, and each external
///   DTD's and entity's once) may be no more than that many blocks of 1024.
LoadedDocument read_document(const std::wstring& url, const DocumentSettings& settings);

/// The text of a document as an XPath string value: its markup (the XML
/// declaration, tags and comments) left out.
std::wstring string_value(const std::wstring& text);

}  // namespace component_double
