#include "protocol/search_path_support.h"

namespace protocol {

// The component resolves every DTD, entity and document() itself, against
// the document's URL; nothing can tell it where else to look.
std::optional<std::string> search_path_refusal() {
  return std::string("can't use --path: on Windows the system's XML DOM component reads the documents, "
                     "and it has no search path");
}

}  // namespace protocol
