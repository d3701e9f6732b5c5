// The worker command line read back by the system's own CommandLineToArgvW.
#include "frontend/command_line_quoting.h"

#include <gtest/gtest.h>

#include "command_line_split.h"

namespace {

TEST(CommandLineQuotingWin32Test, CommandLineToArgvWReadsEveryArgumentBack) {
  const std::vector<std::string> arguments{
      "zemblat", "a.xml", "", "my file.xml", "a\tb", "say\"hi", "a\\\"b", "my dir\\", "dir\\",
      "C:\\dir\\a.xml", "caf\xC3\xA9 \xE6\x96\x87.xml"};
  EXPECT_EQ(test_support::split_command_line(frontend::join_command_line(arguments)), arguments);
}

}  // namespace
