#include "search_path_support.h"

std::optional<std::string> search_path_refusal() { return std::nullopt; }
