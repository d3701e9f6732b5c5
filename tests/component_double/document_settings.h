// The settings of one of the double's documents, with the defaults of the
// component's version 3, which the ProgID "Microsoft.XMLDOM" gives. Each
// default is the one its documentation page states for MSXML 3.0.
#pragma once

#include <string>

namespace component_double {

struct DocumentSettings {
  // "resolveExternals Property": true. External DTDs and entities are read
  // at load, and a stylesheet's xsl:import and xsl:include are read only
  // when it is true.
  bool resolve_externals = true;
  // "validateOnParse Property": true.
  bool validate_on_parse = true;
  // "AllowXsltScript Property": true in version 3, which runs a stylesheet's
  // msxsl:script.
  bool allow_xslt_script = true;
  // "AllowDocumentFunction Property": true for 3.0; false makes a call of
  // document() fail.
  bool allow_document_function = true;
  // "ProhibitDTD Property": false for 3.0; true refuses every document with
  // a DTD, internal subsets too.
  bool prohibit_dtd = false;
  // "MaxElementDepth Property": 0 for 3.0, no bound.
  long max_element_depth = 0;
  // "MaxXMLSize Property": 0, no bound; otherwise the bound in blocks of
  // 1024 characters of what is read.
  long max_xml_size = 0;
  /// Each setting made, and each load, in order ("resolveExternals=false
  /// load"), for the tests to see what the worker set and when.
  std::wstring record;
};

}  // namespace component_double
