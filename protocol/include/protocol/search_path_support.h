// Whether the worker of this platform can look documents up in a search
// path (--path): libxml2's entity loader can, the XML DOM component cannot.
#pragma once

#include <optional>
#include <string>

namespace protocol {

/// Why a run here cannot be given a search path, in words; nothing when it can.
std::optional<std::string> search_path_refusal();

}  // namespace protocol
