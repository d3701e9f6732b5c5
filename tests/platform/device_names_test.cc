// Which names of a Windows path are its devices, as the page "Naming Files,
// Paths, and Namespaces" lists them.
#include "platform/device_names.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using platform::DeviceName;

// The path is UTF-16, as some rows need superscript digits beyond ASCII.
struct NameCase {
  const char* name;
  std::u16string path;
  DeviceName expected;
};

// googletest finds this function by the type of its argument and prints the row's name with it,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class DeviceNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DeviceNameTest, IsReadAsTheSystemReadsIt) {
  EXPECT_EQ(platform::windows_device_name(GetParam().path), GetParam().expected);
}

const NameCase cases[] = {
    {"Nul", u"NUL", DeviceName::null_device},
    {"NulInLowerCase", u"nul", DeviceName::null_device},
    {"NulWithAnExtension", u"NUL.html", DeviceName::null_device},
    {"NulWithTwoExtensions", u"Nul.tar.gz", DeviceName::null_device},
    {"NulInADirectory", u"C:\\site\\out\\nul.html", DeviceName::null_device},
    {"NulAfterASlash", u"out/NUL", DeviceName::null_device},
    {"NulAfterADrive", u"C:nul", DeviceName::null_device},
    {"NulWithBlanksBeforeTheExtension", u"NUL  .txt", DeviceName::null_device},
    {"NulWithAColon", u"NUL:", DeviceName::null_device},
    {"Console", u"CON", DeviceName::other_device},
    {"ConsoleWithAnExtension", u"con.html", DeviceName::other_device},
    {"Auxiliary", u"Aux.txt", DeviceName::other_device},
    {"Printer", u"dir\\prn", DeviceName::other_device},
    {"FirstPort", u"COM1", DeviceName::other_device},
    {"LastPort", u"com9.log", DeviceName::other_device},
    {"PortZero", u"LPT0", DeviceName::other_device},
    {"ParallelPort", u"lpt5.html", DeviceName::other_device},
    {"PortWithASuperscript", u"COM\u00B9", DeviceName::other_device},
    {"ParallelPortWithASuperscript", u"lpt\u00B3.txt", DeviceName::other_device},
    {"PortWithTwoDigits", u"COM10", DeviceName::none},
    {"PortWithoutNumber", u"LPT", DeviceName::none},
    {"PortWithAnotherSuperscript", u"COM\u2074", DeviceName::none},
    {"LongerName", u"NULL", DeviceName::none},
    {"NameThatStartsLikeOne", u"console.html", DeviceName::none},
    {"ExtensionThatIsOne", u"out.nul", DeviceName::none},
    {"DirectoryThatIsOne", u"con\\out.html", DeviceName::none},
    {"UnderscoreJoined", u"nul_.html", DeviceName::none},
    {"Empty", u"", DeviceName::none},
    {"LiteralForm", u"\\\\?\\C:\\site\\NUL", DeviceName::none},
};

// The name of a row becomes part of the test's name, so it has to be unique in this table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceNameTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
