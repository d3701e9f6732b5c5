// One process may run several transformations, as the transform fuzzer
// does: each run's documents are a value of its own, freed with it (under
// LeakSanitizer a document left behind is reported when the test ends), and
// a later run reads its own files, not what an earlier one kept.
#include "worker/transform_files.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "stylesheet_text.h"
#include "temp_dir.h"

namespace {

using test_support::read_file;
using test_support::stylesheet;
using test_support::TempDir;
using test_support::write_file;
using worker::ReportChannel;
using worker::RunDocuments;
using worker::transform_files;

struct RunCase {
  const char* name;
  const char* source;
  std::string output;       // what out.txt holds after a run that wrote it
  std::string report_line;  // "path(line):reason" of a run that failed
};

TEST(TransformFilesTest, EachRunOfAProcessHasItsOwnDocuments) {
  TempDir dir;
  write_file(dir.path() / "first.xml", "<a>first</a>");
  write_file(dir.path() / "second.xml", "<b>second</b>");
  write_file(dir.path() / "broken.xml", "<a>\n<b></a>");
  write_file(dir.path() / "text.xsl",
             stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\"><xsl:value-of select=\"*\"/>"
                        "</xsl:template>"));
  const RunCase cases[] = {
      {"First", "first.xml", "first\r\n", ""},
      {"Second", "second.xml", "second\r\n", ""},
      {"Broken", "broken.xml", "", "(2):Opening and ending tag mismatch: b line 2 and a"},
      {"Missing", "missing.xml", "", "(0):can't open the file: no such file or directory"},
      {"FirstAgain", "first.xml", "first\r\n", ""},
  };
  ReportChannel no_channel;  // never opened: this process has none
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.path() / "out.txt");
    RunDocuments documents;
    std::optional<protocol::ReportLine> failure =
        transform_files(documents, no_channel, dir.file(c.source), dir.file("text.xsl"), dir.file("out.txt"), {}, {});
    if (c.report_line.empty()) {
      EXPECT_FALSE(failure) << failure->reason;
      EXPECT_EQ(read_file(dir.path() / "out.txt"), c.output);
    } else {
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->path + "(" + std::to_string(failure->line) + "):" + failure->reason,
                dir.file(c.source) + c.report_line);
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.txt"));
    }
  }
}

}  // namespace
