// plendrow in a build as users write one: the make pattern rule and the
// ninja rule of examples/site, run in parallel over its pages.
#include <filesystem>

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_process;

namespace {

const char* const pages[] = {"about", "books", "contact", "news"};

struct ToolCase {
  const char* name;
  std::vector<std::string> argv;
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class BuildToolTest : public testing::TestWithParam<ToolCase> {
 protected:
  void SetUp() override {
    fs::copy(fs::path(EXAMPLES_DIR) / "site", work_.path(), fs::copy_options::recursive);
  }

  // The tool, with the built plendrow first on PATH.
  test_support::ProcessResult build() {
    const char* path = std::getenv("PATH");
    return run_process(GetParam().argv, work_.path().string(),
                       {"PATH=" + fs::path(PLENDROW_PATH).parent_path().string() + ":" + (path ? path : "/usr/bin:/bin")});
  }

  // The page as xsltproc makes it, followed by CR LF.
  std::string expected_page(const std::string& page) {
    auto result = run_process({"xsltproc", "--nonet", "site.xsl", "pages/" + page + ".xml"}, work_.path().string());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out + "\r\n";
  }

  test_support::TempDir work_;
};

TEST_P(BuildToolTest, MakesEveryPage) {
  auto result = build();
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  for (const char* page : pages) {
    SCOPED_TRACE(page);
    EXPECT_EQ(read_file(work_.path() / "pages" / (std::string(page) + ".html")), expected_page(page));
  }
}

// A page that fails prints its report line among the tool's output and is
// not made; the others are.
TEST_P(BuildToolTest, PageThatFailsPrintsItsReportLineAndTheOthersAreMade) {
  test_support::write_file(work_.path() / "pages" / "books.xml", "<page>\n<title>Books</title>\n");
  auto result = build();
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("\npages/books.xml(3):"), std::string::npos) << result.out;
  EXPECT_FALSE(fs::exists(work_.path() / "pages" / "books.html"));
  for (const char* page : {"about", "contact", "news"}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(read_file(work_.path() / "pages" / (std::string(page) + ".html")), expected_page(page));
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, BuildToolTest,
                         testing::Values(ToolCase{"MakePatternRule", {"make", "-j4"}},
                                         ToolCase{"NinjaRule", {"ninja", "-j4"}}),
                         [](const testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

}  // namespace
