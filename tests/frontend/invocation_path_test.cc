/*
 * Checks that a program path is split into its drive and its directory, with the file name left
 * out. Each case also passes a function that tells which bytes begin a two-byte character, so the
 * same bytes can be split under different code pages. The split must step over the byte after such
 * a lead byte, even when it equals a backslash.
 */
#include "frontend/invocation_path.h"

#include <gtest/gtest.h>

namespace {

bool no_lead_bytes(unsigned char) { return false; }

// Shift_JIS (code page 932) lead bytes.
bool shift_jis_lead_byte(unsigned char byte) {
  // The bytes between the two ranges, 0xA0 to 0xDF, stand alone. 0x95 lies in the first range, so
  // the 0x5C after it is no separator.
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The drive keeps its colon and the directory its last separator: D:/a\b/plendrow gives D: and
// /a\b/. A part that the path lacks is an empty string.
struct SplitCase {
  const char* name;
  std::string path;
  bool (*is_lead_byte)(unsigned char);
  std::string drive;
  std::string directory;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class InvocationPathTest : public testing::TestWithParam<SplitCase> {};

TEST_P(InvocationPathTest, SplitsDriveAndDirectory) {
  const SplitCase& c = GetParam();
  frontend::PathDirectory parts = frontend::split_invocation_path(c.path, c.is_lead_byte);
  EXPECT_EQ(parts.drive, c.drive);
  EXPECT_EQ(parts.directory, c.directory);
}

// "\x95\x5C" is the Shift_JIS character U+8868, whose trail byte is a backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvocationPathTest,
    testing::Values(
        SplitCase{"WindowsPath", "C:\\tools\\plendrow.exe", no_lead_bytes, "C:", "\\tools\\"},
        SplitCase{"BareName", "plendrow", no_lead_bytes, "", ""},
        SplitCase{"DriveOnly", "C:plendrow.exe", no_lead_bytes, "C:", ""},
        SplitCase{"Slashes", "/usr/local/bin/plendrow", no_lead_bytes, "", "/usr/local/bin/"},
        SplitCase{"MixedSeparators", "D:/a\\b/plendrow", no_lead_bytes, "D:", "/a\\b/"},
        SplitCase{"Empty", "", no_lead_bytes, "", ""},
        SplitCase{"ShiftJisTrailByteIsNotASeparator", "C:\\\x95\x5C\\plendrow.exe",
                  shift_jis_lead_byte, "C:", "\\\x95\x5C\\"},
        SplitCase{"ShiftJisTrailByteAtTheEnd", "C:\\dir\\\x95\x5C", shift_jis_lead_byte, "C:",
                  "\\dir\\"},
        SplitCase{"SameBytesWithoutCodePage", "C:\\\x95\x5Cplendrow.exe", no_lead_bytes, "C:",
                  "\\\x95\x5C"}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

}  // namespace
