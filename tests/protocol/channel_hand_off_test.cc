// The number that names the worker's report channel in its environment.
#include "protocol/channel_hand_off.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
  const char* name;
  const char* text;
  std::optional<std::uint64_t> number;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class ChannelNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ChannelNumberTest, IsReadOnlyFromPlainDecimal) {
  EXPECT_EQ(protocol::parse_channel_number(GetParam().text), GetParam().number);
  if (GetParam().number) {
    EXPECT_EQ(protocol::format_channel_number(*GetParam().number), GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelNumberTest,
    testing::Values(NumberCase{"Zero", "0", 0}, NumberCase{"Descriptor", "3", 3},
                    NumberCase{"Handle", "1234567", 1234567},
                    NumberCase{"Largest", "9223372036854775807", 9223372036854775807u},
                    NumberCase{"TooLarge", "9223372036854775808", std::nullopt},
                    NumberCase{"FarTooLarge", "123456789012345678901234567890", std::nullopt},
                    NumberCase{"Empty", "", std::nullopt}, NumberCase{"LeadingZero", "07", std::nullopt},
                    NumberCase{"Sign", "+3", std::nullopt}, NumberCase{"Negative", "-1", std::nullopt},
                    NumberCase{"Blank", " 3", std::nullopt}, NumberCase{"TrailingText", "3x", std::nullopt},
                    NumberCase{"Hexadecimal", "0x10", std::nullopt}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(ChannelNumberTest, NoTextIsNoNumber) { EXPECT_EQ(protocol::parse_channel_number(nullptr), std::nullopt); }

}  // namespace
