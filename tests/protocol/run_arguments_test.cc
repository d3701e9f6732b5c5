// The arguments after the three paths, which the front end and the worker
// both read: parameters, the search path, and options refused.
#include "protocol/run_arguments.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string value;
  Strings directories;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SearchPathSplitTest : public testing::TestWithParam<SplitCase> {};

// As xsltproc splits --path: at ':' and ' ' only, empty names skipped.
TEST_P(SearchPathSplitTest, SplitsAtColonsAndBlanks) {
  EXPECT_EQ(protocol::search_path_directories(GetParam().value), GetParam().directories);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchPathSplitTest,
    testing::Values(SplitCase{"One", "build", {"build"}},
                    SplitCase{"Colons", "build:/src/man", {"build", "/src/man"}},
                    SplitCase{"Blanks", "build /src/man", {"build", "/src/man"}},
                    SplitCase{"Mixed", "a: b  :c", {"a", "b", "c"}},
                    SplitCase{"EmptyNamesLeftOut", "::a:::b:", {"a", "b"}},
                    SplitCase{"TabsAndSemicolonsAreName", "a\tb;c", {"a\tb;c"}},
                    SplitCase{"Empty", "", {}},
                    SplitCase{"SeparatorsOnly", ": :", {}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

struct ReadCase {
  const char* name;
  Strings arguments;
  Strings settings;
  Strings path_values;
  Strings search_path;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class RunArgumentsTest : public testing::TestWithParam<ReadCase> {};

TEST_P(RunArgumentsTest, ReadsParametersAndSearchPath) {
  const ReadCase& c = GetParam();
  protocol::RunArguments run;
  std::optional<std::string> problem = protocol::read_run_arguments(c.arguments, &run);
  ASSERT_FALSE(problem) << *problem;
  EXPECT_EQ(run.settings, c.settings);
  EXPECT_EQ(run.path_values, c.path_values);
  EXPECT_EQ(run.search_path, c.search_path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunArgumentsTest,
    testing::Values(
        ReadCase{"Nothing", {}, {}, {}, {}},
        ReadCase{"ParametersKeepTheirOrder", {"b=2", "loose", "a=1", "-x"}, {"b=2", "a=1"}, {}, {}},
        ReadCase{"PathWithItsValueAfterIt", {"--path", "build:src"}, {}, {"build:src"}, {"build", "src"}},
        ReadCase{"PathWithItsValueInIt", {"--path=build src"}, {}, {"build src"}, {"build", "src"}},
        ReadCase{"ValueThatLooksLikeAnOption", {"--path", "--x=1"}, {}, {"--x=1"}, {"--x=1"}},
        ReadCase{"ValueThatLooksLikeAParameter", {"--path", "a=b", "c=d"}, {"c=d"}, {"a=b"}, {"a=b"}},
        ReadCase{"EmptyValue", {"--path="}, {}, {""}, {}},
        ReadCase{"PathsAddUpInOrder",
                 {"x=1", "--path", "a:b", "y=2", "--path=c"},
                 {"x=1", "y=2"},
                 {"a:b", "c"},
                 {"a", "b", "c"}},
        ReadCase{"SingleDashIsNoOption", {"-path", "dir"}, {}, {}, {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  Strings arguments;
  std::string problem;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedArgumentsTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedArgumentsTest, SaysWhy) {
  protocol::RunArguments run;
  EXPECT_EQ(protocol::read_run_arguments(GetParam().arguments, &run), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedArgumentsTest,
    testing::Values(
        RefusedCase{"UnknownOption", {"a=1", "--nonet"}, "can't use --nonet: plendrow has no option --nonet"},
        RefusedCase{"UnknownOptionWithValue", {"--paht=build"},
                    "can't use --paht=build: plendrow has no option --paht"},
        RefusedCase{"OptionNamedByAPrefix", {"--pathx"}, "can't use --pathx: plendrow has no option --pathx"},
        RefusedCase{"DoubleDashAlone", {"--"}, "can't use --: plendrow has no option --"},
        RefusedCase{"PathWithoutValue", {"a=1", "--path"}, "can't use --path: a list of directories must follow it"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
