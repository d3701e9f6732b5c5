// Failures of the component itself, brought about through COM's own rules,
// still end in a report line.
#include "transform_files.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "report_channel.h"
#include "temp_dir.h"

namespace {

class InWorkDirectory : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  test_support::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(InWorkDirectory, ComponentThatCannotBeCreatedIsReportedForTheSource) {
  test_support::write_file("a.xml", "<a/>");
  ASSERT_TRUE(open_report_channel());
  // COM is not initialised on this thread, so no object can be created.
  transform_files("a.xml", "b.xsl", "c.html");
  ASSERT_TRUE(close_report_channel());
  EXPECT_EQ(test_support::read_file("plendrow.tmp"),
            "a.xml(0):can't create the XML DOM component (HRESULT 0x800401F0)\r\n");
  EXPECT_FALSE(std::filesystem::exists("c.html"));
}

}  // namespace
