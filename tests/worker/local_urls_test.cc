// Which URLs name a file here and which path, one rule for what the worker
// reads and what it writes.
#include "libxslt/local_urls.h"

#include <gtest/gtest.h>

namespace engine = worker::engine;

namespace {

using engine::UrlPlace;

struct UrlCase {
  const char* url;
  UrlPlace place;
  const char* path;  // for a local file
  const char* path_as_written;
};

TEST(LocalUrlsTest, ReadsWhichFileAUrlNames) {
  for (const UrlCase& c : {
           UrlCase{"doc.xml", UrlPlace::local_file, "doc.xml", "doc.xml"},
           UrlCase{"/a/b%20c.xml", UrlPlace::local_file, "/a/b c.xml", "/a/b%20c.xml"},
           UrlCase{"file:///a/b.xml", UrlPlace::local_file, "/a/b.xml", "/a/b.xml"},
           UrlCase{"file://localhost/a/b.xml", UrlPlace::local_file, "/a/b.xml", "/a/b.xml"},
           UrlCase{"FILE://LocalHost/a/b.xml", UrlPlace::local_file, "/a/b.xml", "/a/b.xml"},
           UrlCase{"file:/a/b.xml", UrlPlace::local_file, "/a/b.xml", "/a/b.xml"},
           // To libxml2 a file: prefix without a "/" after it is part of the name.
           UrlCase{"file:x", UrlPlace::local_file, "file:x", "file:x"},
           // A query and a fragment are part of the file's name.
           UrlCase{"site/q%3F?x=1#top", UrlPlace::local_file, "site/q??x=1#top", "site/q%3F?x=1#top"},
           UrlCase{"file://otherhost/x", UrlPlace::other_machine, "", ""},
           UrlCase{"http://example.invalid/x", UrlPlace::network, "", ""},
       }) {
    engine::ReadUrl read = engine::read_url(c.url);
    EXPECT_EQ(read.place, c.place) << c.url;
    EXPECT_EQ(read.path, c.path) << c.url;
    EXPECT_EQ(read.path_as_written, c.path_as_written) << c.url;
  }
}

TEST(LocalUrlsTest, AFileUrlReadsBackAsItsPath) {
  for (const char* path : {"at10:30.xml", "/a b/c%41#1?.xml", "d\xC3\xA9j\xC3\xA0/x.xml", "'\"<&>.xml"}) {
    engine::ReadUrl read = engine::read_url(engine::file_url(path).c_str());
    EXPECT_EQ(read.place, UrlPlace::local_file) << path;
    EXPECT_EQ(read.scheme, "") << path;
    EXPECT_EQ(read.path, path);
  }
}

}  // namespace
