#include "protocol/channel_hand_off.h"

namespace protocol {

std::string format_channel_number(std::uint64_t number) { return std::to_string(number); }

std::optional<std::uint64_t> parse_channel_number(const char* text) {
  if (text == nullptr || *text == '\0' || (text[0] == '0' && text[1] != '\0')) return std::nullopt;
  constexpr std::uint64_t limit = UINT64_MAX >> 1;
  std::uint64_t number = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(*c - '0');
    if (number > (limit - digit) / 10) return std::nullopt;
    number = number * 10 + digit;
  }
  return number;
}

}  // namespace protocol
