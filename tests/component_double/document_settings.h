// The settings of one of the double's documents, with the defaults of the
// component's version 3, which the ProgID "Microsoft.XMLDOM" gives: external
// resources resolved, documents validated, scripts allowed, depth unbounded.
#pragma once

#include <string>

namespace component_double {

struct DocumentSettings {
  bool resolve_externals = true;
  bool validate_on_parse = true;
  bool allow_xslt_script = true;
  long max_element_depth = 0;  ///< 0: no bound
  /// Each setting made, and each load, in order ("resolveExternals=false
  /// load"), for the tests to see what the worker set and when.
  std::wstring record;
};

}  // namespace component_double
