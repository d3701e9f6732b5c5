// The one place that turns a failure into a report line.
#include "protocol/report_line.h"

#include <gtest/gtest.h>

namespace {

struct ReportCase {
  const char* name;
  protocol::ReportLine report;
  std::string line;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ReportLineTest : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportLineTest, IsPathLineReasonAndCrLf) {
  EXPECT_EQ(protocol::format_report_line(GetParam().report), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportLineTest,
    testing::Values(
        ReportCase{"Plain", {"a.xml", 3, "Opening and ending tag mismatch"}, "a.xml(3):Opening and ending tag mismatch\r\n"},
        ReportCase{"LineZero", {"b.xsl", 0, "why"}, "b.xsl(0):why\r\n"},
        ReportCase{"NegativeLine", {"b.xsl", -1, "why"}, "b.xsl(-1):why\r\n"},
        ReportCase{"PathAsReceived", {"my dir\\\"q\" \xC3\xA9.xml", 1, "r"}, "my dir\\\"q\" \xC3\xA9.xml(1):r\r\n"},
        ReportCase{"TrailingLineEndsDropped", {"a.xml", 2, "reason\r\n\n"}, "a.xml(2):reason\r\n"},
        ReportCase{"InnerLineEndsBecomeOneBlank", {"a.xml", 2, "one\r\ntwo\n\nthree\rfour"}, "a.xml(2):one two three four\r\n"},
        ReportCase{"EmptyReason", {"a.xml", 0, ""}, "a.xml(0):\r\n"},
        ReportCase{"LineEndsInThePathWrittenAsEscapes", {"no\nsuch\r\n.xml", 0, "r"}, "no\\nsuch\\r\\n.xml(0):r\r\n"},
        ReportCase{"BackslashesInThePathStay", {"a\\n\\.xml", 0, "r"}, "a\\n\\.xml(0):r\r\n"},
        ReportCase{"NulBytesKept", {"a.xml", 1, std::string("a\0b", 3)}, std::string("a.xml(1):a\0b\r\n", 14)}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

}  // namespace
