#include "protocol/search_path_support.h"

namespace protocol {

std::optional<std::string> search_path_refusal() { return std::nullopt; }

}  // namespace protocol
