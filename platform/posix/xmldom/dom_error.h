// What a document object reports through its parseError.
#pragma once

#include <string>

#include <objbase.h>

namespace posix_xmldom {

struct DomError {
  HRESULT code = S_OK;  ///< S_OK when there is no error
  LONG line = 0;        ///< 0 when unknown
  std::string reason;   ///< one line, empty when there is no error
};

inline DomError dom_error(LONG line, std::string reason) {
  return DomError{E_FAIL, line, std::move(reason)};
}

}  // namespace posix_xmldom
