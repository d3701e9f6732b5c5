// Where a written file lies by its name: beneath the output file's directory
// or not, before the system resolves the rest.
#include "libxslt/written_paths.h"

#include <gtest/gtest.h>

namespace engine = worker::engine;

namespace {

struct NormalCase {
  const char* directory;
  const char* path;
  const char* normal;
};

TEST(WrittenPathsTest, NormalAbsolutePaths) {
  for (const NormalCase& c : {
           NormalCase{"/work", "out.html", "/work/out.html"},
           NormalCase{"/work", "./site//out.html", "/work/site/out.html"},
           NormalCase{"/work/a", "../b/out.html", "/work/b/out.html"},
           NormalCase{"/work", "/abs/./x/../out.html", "/abs/out.html"},
           NormalCase{"/", "../../out.html", "/out.html"},
           NormalCase{"/work/", "", "/work"},
       }) {
    EXPECT_EQ(engine::normal_absolute(c.directory, c.path), c.normal) << c.directory << " " << c.path;
  }
}

struct BeneathCase {
  const char* directory;
  const char* path;
  const char* relative;  // null: not beneath
};

TEST(WrittenPathsTest, RelativeBeneathTheDirectory) {
  for (const BeneathCase& c : {
           BeneathCase{"/work", "/work/a.html", "a.html"},
           BeneathCase{"/work", "/work//sub/./b.html", "sub/b.html"},
           BeneathCase{"/work", "/work/sub/", "sub/"},
           BeneathCase{"/work", "/work/sub/../../x", "sub/../../x"},  // for the system to refuse
           BeneathCase{"/", "/x", "x"},
           BeneathCase{"/work", "/work", nullptr},
           BeneathCase{"/work", "/work/", nullptr},
           BeneathCase{"/work", "/workshop/a.html", nullptr},
           BeneathCase{"/work", "/other/a.html", nullptr},
           BeneathCase{"/work", "/work/../work/a.html", "../work/a.html"},
           BeneathCase{"/work", "work/a.html", nullptr},
       }) {
    auto relative = engine::relative_beneath(c.directory, c.path);
    if (c.relative == nullptr) {
      EXPECT_FALSE(relative) << c.path << " gave " << *relative;
    } else {
      EXPECT_EQ(relative.value_or("(none)"), c.relative) << c.path;
    }
  }
}

TEST(WrittenPathsTest, DirectoryPrefixAsWritten) {
  EXPECT_EQ(engine::directory_prefix("out.html"), "");
  EXPECT_EQ(engine::directory_prefix("site/index.html"), "site/");
  EXPECT_EQ(engine::directory_prefix("/out.html"), "/");
  EXPECT_EQ(engine::directory_prefix("a//b/c"), "a//b/");
}

}  // namespace
