// The name=value form of a stylesheet parameter, which the front end and the
// worker both read.
#include "protocol/stylesheet_parameter.h"

#include <gtest/gtest.h>

using protocol::StylesheetParameter;
using protocol::parameter_of;
using protocol::parameters_of;
using protocol::repeated_parameter;
using protocol::repeated_parameter_message;

namespace {

struct FormCase {
  const char* name;
  std::string argument;
  bool is_parameter;
  std::string parameter_name;
  std::string value;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class ParameterFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(ParameterFormTest, NameIsWhatComesBeforeTheFirstEqualsSign) {
  const FormCase& c = GetParam();
  std::optional<StylesheetParameter> parameter = parameter_of(c.argument);
  ASSERT_EQ(parameter.has_value(), c.is_parameter);
  if (!parameter) return;
  EXPECT_EQ(parameter->name, c.parameter_name);
  EXPECT_EQ(parameter->value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterFormTest,
    testing::Values(FormCase{"Plain", "title=Hello", true, "title", "Hello"},
                    FormCase{"EmptyValue", "title=", true, "title", ""},
                    FormCase{"EqualsSignsInTheValue", "a==b=c", true, "a", "=b=c"},
                    FormCase{"EmptyName", "=value", true, "", "value"},
                    FormCase{"EqualsSignAlone", "=", true, "", ""},
                    FormCase{"AnyBytesInTheValue", std::string("v=\"'\t \xC3\xA9\xFF\n", 10), true, "v",
                             std::string("\"'\t \xC3\xA9\xFF\n", 8)},
                    FormCase{"NoEqualsSign", "title", false, "", ""},
                    FormCase{"Empty", "", false, "", ""}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST(StylesheetParameters, KeepTheirOrderAndLeaveOutOtherArguments) {
  std::vector<StylesheetParameter> parameters = parameters_of({"b=2", "loose", "a=1", "", "c="});
  ASSERT_EQ(parameters.size(), 3u);
  EXPECT_EQ(parameters[0].name + parameters[1].name + parameters[2].name, "bac");
  EXPECT_EQ(parameters[0].value + parameters[1].value + parameters[2].value, "21");
}

TEST(StylesheetParameters, RepeatedNameIsTheSecondOccurrence) {
  EXPECT_EQ(repeated_parameter(parameters_of({"a=1", "b=2", "A=3"})), nullptr);
  EXPECT_EQ(repeated_parameter({}), nullptr);
  std::vector<StylesheetParameter> parameters = parameters_of({"a=1", "b=2", "b=3", "a=4"});
  const StylesheetParameter* repeated = repeated_parameter(parameters);
  ASSERT_NE(repeated, nullptr);
  EXPECT_EQ(repeated, &parameters[2]);
}

TEST(StylesheetParameters, RepeatNamesWhatItRepeats) {
  EXPECT_EQ(repeated_parameter_message({"a", "2"}, {"a", "1"}), "can't use a=2: the parameter a is already set");
  EXPECT_EQ(repeated_parameter_message({"b:q", ""}, {"a:q", "1"}),
            "can't use b:q=: the parameter b:q is already set as a:q");
}

}  // namespace
