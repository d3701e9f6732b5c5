// plendrow.exe and the real zemblat.exe run for real on Windows, with the
// system's XML DOM component doing the XML work, on files in a fresh
// directory.
//
// The line number and reason of a document that does not load are the
// component's own, and they differ between systems (Wine's component gives
// line 0 and "error" for every such document, malformed or missing), so a
// report line about a load is checked for its form and the path it names.
// The worker's own reasons, for an output file it cannot write, are checked
// in full.
//
// Paths are UTF-8 text; the programs' application manifest makes UTF-8 their
// system code page, so 8-bit paths and the output file hold any character.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "built_programs_win32.h"
#include "front_end_cases.h"
#include "temp_dir.h"
#include "test_process.h"
#include "wide_text.h"
#include "windows_attack_cases.h"
#include "windows_component_cases.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_process;
using test_support::write_file;

namespace {

// U+6587, outside every Western code page: any conversion to one would make
// it a '?'.
const std::string cjk = "\xE6\x96\x87";

const std::string names_xml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<names><name>Zo\xC3\xAB</name><name>\xC3\x86r\xC3\xB8</name><name>\xE6\x97\xA5\xE6\x9C\xAC</name>"
    "<name>\xF0\x9F\x8C\x8D</name></names>\n";
// The names joined by '|', as UTF-8: two-, three- and four-byte characters,
// the last a surrogate pair in the component's UTF-16 result.
const std::string names_joined = "Zo\xC3\xAB|\xC3\x86r\xC3\xB8|\xE6\x97\xA5\xE6\x9C\xAC|\xF0\x9F\x8C\x8D";

std::string stylesheet(const std::string& body) {
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n" + body +
         "</xsl:stylesheet>\n";
}

const std::string join_names =
    "<xsl:for-each select=\"//name\"><xsl:value-of select=\".\"/>"
    "<xsl:if test=\"position() != last()\">|</xsl:if></xsl:for-each>";
const std::string names_as_text =
    stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">" + join_names + "</xsl:template>\n");

std::string text(const fs::path& path) { return path.u8string(); }

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether `printed` is exactly one report line about `path`: the path as
// given, "(", a line number, "):", a reason, the line end.
testing::AssertionResult is_report_line_about(const std::string& printed, const std::string& path) {
  if (printed.compare(0, path.size() + 1, path + "(") != 0)
    return testing::AssertionFailure() << "not about " << path << ": " << printed;
  std::size_t i = path.size() + 1;
  if (i < printed.size() && printed[i] == '-') ++i;
  std::size_t digits = i;
  while (i < printed.size() && std::isdigit(static_cast<unsigned char>(printed[i]))) ++i;
  if (i == digits || printed.compare(i, 2, "):") != 0)
    return testing::AssertionFailure() << "no line number: " << printed;
  if (!ends_with(printed, "\r\n") || printed.find('\n') != printed.size() - 1)
    return testing::AssertionFailure() << "not one line: " << printed;
  return testing::AssertionSuccess();
}

// The character encoding that a page declares by `charset=` in a meta
// element, in lower case; empty when it declares none.
std::string declared_charset(const std::string& page) {
  std::string text = lower(page);
  std::size_t start = text.find("charset=");
  if (start == std::string::npos) return std::string();
  start += 8;
  std::size_t end = text.find_first_of("\"'; >", start);
  return text.substr(start, end - start);
}

class WindowsWorkerTest : public testing::Test {
 protected:
  void SetUp() override {
    place("bin");
    fs::create_directories(work_);
  }

  // Puts plendrow.exe and zemblat.exe side by side in `name`, in the test's
  // directory.
  void place(const std::string& name) {
    bin_ = root_.path() / fs::u8path(name);
    fs::create_directories(bin_);
    fs::copy_file(test_support::beside_test("plendrow.exe"), bin_ / "plendrow.exe", fs::copy_options::overwrite_existing);
    fs::copy_file(test_support::beside_test("zemblat.exe"), bin_ / "zemblat.exe", fs::copy_options::overwrite_existing);
  }

  test_support::ProcessResult run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{text(bin_ / "plendrow.exe")};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, text(work_));
  }

  // Runs plendrow and expects a quiet success.
  void transform(const std::string& source, const std::string& style, const std::string& output) {
    auto result = run({source, style, output});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(in_work("plendrow.tmp"));
  }

  // Runs plendrow and returns what it printed, expecting a report.
  std::string report_of(const std::string& source, const std::string& style, const std::string& output) {
    auto result = run({source, style, output});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(in_work("plendrow.tmp"));
    return result.out;
  }

  void write(const std::string& name, const std::string& content) { write_file(work_ / fs::u8path(name), content); }
  std::string read(const std::string& name) { return read_file(work_ / fs::u8path(name)); }
  bool in_work(const std::string& name) { return fs::exists(work_ / fs::u8path(name)); }

  test_support::TempDir root_;
  fs::path work_ = root_.path() / "work";
  fs::path bin_;
};

using front_end_cases::ArgumentsCase;

class TooFewArgumentsTest : public WindowsWorkerTest, public testing::WithParamInterface<ArgumentsCase> {};

TEST_P(TooFewArgumentsTest, PrintUsageAndTouchNothing) {
  auto result = run(GetParam().arguments);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "plendrow xml xsl html [name=value ...]\r\n");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(fs::is_empty(work_)) << "a file was touched";
}

INSTANTIATE_TEST_SUITE_P(Cases, TooFewArgumentsTest, testing::ValuesIn(front_end_cases::too_few_arguments()),
                         [](const testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

TEST_F(WindowsWorkerTest, WorkerMissingBesideTheFrontEndCannotExecute) {
  // A worker in the current directory does not count.
  fs::rename(bin_ / "zemblat.exe", work_ / "zemblat.exe");
  write("a.xml", names_xml);
  write("s.xsl", names_as_text);
  write("plendrow.tmp", "left from an earlier run\r\n");
  auto result = run({"a.xml", "s.xsl", "out.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "can't execute zemblat\r\n");
  EXPECT_FALSE(in_work("out.txt"));
  // A file of the report file's name is no front-end run's concern.
  EXPECT_EQ(read("plendrow.tmp"), "left from an earlier run\r\n");
}

// Good transformations: the result in UTF-8, then CR LF.

struct GoodCase {
  const char* name;
  std::string stylesheet;
  std::string expected;  // a part of the output, or with `whole` all of it
  bool whole;
};

void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class GoodTransformationTest : public WindowsWorkerTest, public testing::WithParamInterface<GoodCase> {};

TEST_P(GoodTransformationTest, WritesTheResultInUtf8AndCrLf) {
  write("names.xml", names_xml);
  write("s.xsl", GetParam().stylesheet);
  transform("names.xml", "s.xsl", "out.html");
  std::string output = read("out.html");
  if (GetParam().whole) {
    EXPECT_EQ(output, GetParam().expected);
  } else {
    EXPECT_NE(output.find(GetParam().expected), std::string::npos) << output;
    EXPECT_TRUE(ends_with(output, ">\r\n")) << output;
  }
  EXPECT_NO_THROW(test_support::to_wide(output)) << "not UTF-8";
  std::string encoding = declared_charset(output);
  EXPECT_TRUE(encoding.empty() || encoding == "utf-8") << encoding << " in " << output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodTransformationTest,
    testing::Values(
        GoodCase{"Text", names_as_text, names_joined + "\r\n", true},
        GoodCase{"HtmlPage",
                 stylesheet("<xsl:output method=\"html\"/><xsl:template match=\"/\"><html><head><title>"
                            "names</title></head><body><p>" + join_names + "</p></body></html>"
                            "</xsl:template>\n"),
                 "<p>" + names_joined + "</p>", false},
        GoodCase{"XmlDocument",
                 stylesheet("<xsl:output method=\"xml\" encoding=\"UTF-8\"/><xsl:template match=\"/\">"
                            "<list><xsl:for-each select=\"//name\"><n><xsl:value-of select=\".\"/></n>"
                            "</xsl:for-each></list></xsl:template>\n"),
                 "<n>\xE6\x97\xA5\xE6\x9C\xAC</n><n>\xF0\x9F\x8C\x8D</n></list>", false},
        GoodCase{"EmptyResult", stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\"/>\n"),
                 "\r\n", true}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

TEST_F(WindowsWorkerTest, BundledExampleBecomesAPageThatSaysItIsUtf8) {
  fs::path examples = test_support::beside_test("examples");
  transform(text(examples / "catalogue.xml"), text(examples / "catalogue.xsl"), "catalogue.html");
  std::string page = read("catalogue.html");
  EXPECT_NE(page.find("Genmaicha \xE7\x8E\x84\xE7\xB1\xB3\xE8\x8C\xB6"), std::string::npos) << page;
  EXPECT_NE(page.find("Chocolaterie Dub\xC5\x93uf"), std::string::npos) << page;
  EXPECT_TRUE(ends_with(page, "</html>\r\n"));
  EXPECT_EQ(declared_charset(page), "utf-8");
}

// What any component that reads load()'s argument as a URL gives alike
// (see windows_component_cases.h): Wine's does.
class AnyComponentTest : public testing::TestWithParam<windows_cases::ComponentCase> {};

TEST_P(AnyComponentTest, GivesTheReportLineOrTheOutputBytes) { windows_cases::expect_outcome(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, AnyComponentTest, testing::ValuesIn(windows_cases::cases_for_any_component()),
                         [](const testing::TestParamInfo<windows_cases::ComponentCase>& info) {
                           return std::string(info.param.name);
                         });

// Stylesheet parameters, through the component's XSLT processor.
INSTANTIATE_TEST_SUITE_P(Parameters, AnyComponentTest, testing::ValuesIn(windows_cases::parameter_rows()),
                         [](const testing::TestParamInfo<windows_cases::ComponentCase>& info) {
                           return std::string(info.param.name);
                         });

// Documents that do not load: one report line naming the document, and the
// output file neither written nor created.

struct LoadFailureCase {
  const char* name;
  const char* source;      // nullptr: the file is missing
  const char* stylesheet;  // nullptr: the file is missing
  std::string reported;    // the path that the report line names
};

void PrintTo(const LoadFailureCase& c, std::ostream* os) { *os << c.name; }

class LoadFailureTest : public WindowsWorkerTest, public testing::WithParamInterface<LoadFailureCase> {};

const char good_xml[] = "<a><b>x</b></a>";
const char malformed_xml[] = "<a>\n<b>\n</a>\n";
const std::string good_xsl = names_as_text;
const char malformed_xsl[] = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                             "<xsl:template match=\"/\">\n</xsl:stylesheet>\n";

TEST_P(LoadFailureTest, IsOneReportLineAndNoOutput) {
  if (GetParam().source != nullptr) write("source.xml", GetParam().source);
  if (GetParam().stylesheet != nullptr) write("style.xsl", GetParam().stylesheet);
  EXPECT_TRUE(is_report_line_about(report_of("source.xml", "style.xsl", "out.html"), GetParam().reported));
  EXPECT_FALSE(in_work("out.html"));

  write("out.html", "earlier\r\n");
  EXPECT_TRUE(is_report_line_about(report_of("source.xml", "style.xsl", "out.html"), GetParam().reported));
  EXPECT_EQ(read("out.html"), "earlier\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFailureTest,
    testing::Values(LoadFailureCase{"MalformedSource", malformed_xml, good_xsl.c_str(), "source.xml"},
                    LoadFailureCase{"MissingSource", nullptr, good_xsl.c_str(), "source.xml"},
                    LoadFailureCase{"MalformedStylesheet", good_xml, malformed_xsl, "style.xsl"},
                    LoadFailureCase{"MissingStylesheet", good_xml, nullptr, "style.xsl"},
                    // The source is loaded first, and the stylesheet not at all.
                    LoadFailureCase{"BothMalformed", malformed_xml, malformed_xsl, "source.xml"}),
    [](const testing::TestParamInfo<LoadFailureCase>& info) { return std::string(info.param.name); });

// An output file that cannot be written: a report line about it, and no file.

struct OutputFailureCase {
  const char* name;
  std::string output;
  std::string report;
};

void PrintTo(const OutputFailureCase& c, std::ostream* os) { *os << c.name; }

class OutputFailureTest : public WindowsWorkerTest, public testing::WithParamInterface<OutputFailureCase> {};

TEST_P(OutputFailureTest, IsReportedForTheOutputPath) {
  write("a.xml", names_xml);
  write("s.xsl", names_as_text);
  fs::create_directories(work_ / "a directory");
  write("a file", "");
  EXPECT_EQ(report_of("a.xml", "s.xsl", GetParam().output), GetParam().report);
  EXPECT_FALSE(fs::is_regular_file(work_ / fs::u8path(GetParam().output)));
  EXPECT_FALSE(in_work("nowhere"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFailureTest,
    testing::Values(OutputFailureCase{"BeneathAFile", "a file\\nowhere\\out.html",
                                      "a file\\nowhere\\out.html(0):can't make the directory a file\\nowhere: "
                                      "no such directory\r\n"},
                    OutputFailureCase{"IsADirectory", "a directory",
                                      "a directory(0):can't create the output file: it is a directory\r\n"}),
    [](const testing::TestParamInfo<OutputFailureCase>& info) { return std::string(info.param.name); });

// The output's missing directories are made, with either separator; a run
// that fails removes those it made.
TEST_F(WindowsWorkerTest, MissingDirectoriesOfTheOutputAreMadeAndRemovedOnFailure) {
  write("a.xml", names_xml);
  write("s.xsl", names_as_text);
  transform("a.xml", "s.xsl", "sub\\deeper/" + cjk + "\\out.txt");
  EXPECT_EQ(read("sub/deeper/" + cjk + "/out.txt"), names_joined + "\r\n");
  EXPECT_TRUE(is_report_line_about(report_of("missing.xml", "s.xsl", "gone\\deeper\\out.txt"), "missing.xml"));
  EXPECT_FALSE(in_work("gone"));
}

// Real faults around an earlier output file: another program holding it
// open, the read-only attribute. The earlier output stays as it was, the
// report says why in words, and nothing is left beside it; a program that
// lets others delete the file it holds does not stop the run.

struct HeldOutputCase {
  const char* name;
  DWORD share;     // the holder's share mode
  bool read_only;  // the output has the read-only attribute
  std::vector<std::string> reasons;  // the reasons the system may give; none: the run succeeds
};

void PrintTo(const HeldOutputCase& c, std::ostream* os) { *os << c.name; }

class HeldOutputTest : public WindowsWorkerTest, public testing::WithParamInterface<HeldOutputCase> {};

TEST_P(HeldOutputTest, KeepsTheEarlierOutputOrReplacesIt) {
  const HeldOutputCase& c = GetParam();
  write("a.xml", names_xml);
  write("s.xsl", names_as_text);
  write("out.txt", "earlier\r\n");
  std::wstring output = (work_ / "out.txt").wstring();
  if (c.read_only) SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_READONLY);
  HANDLE holder = CreateFileW(output.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::string printed = report_of("a.xml", "s.xsl", "out.txt");
  CloseHandle(holder);
  SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (c.reasons.empty()) {
    EXPECT_EQ(printed, "");
    EXPECT_EQ(read("out.txt"), names_joined + "\r\n");
  } else {
    const std::string start = "out.txt(0):can't write the output file: ";
    std::string reason = printed.rfind(start, 0) == 0 ? printed.substr(start.size()) : printed;
    EXPECT_NE(std::find(c.reasons.begin(), c.reasons.end(), reason), c.reasons.end()) << printed;
    EXPECT_EQ(read("out.txt"), "earlier\r\n");
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(work_)) names.push_back(entry.path().filename().u8string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.xml", "out.txt", "s.xsl"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldOutputTest,
    testing::Values(
        // Waited for, then reported: what the system says depends on where
        // ReplaceFileW meets the holder.
        HeldOutputCase{"HeldWithoutDeleteSharing", FILE_SHARE_READ | FILE_SHARE_WRITE, false,
                       {"another program has the file open\r\n", "the earlier file could not be removed\r\n",
                        "access denied\r\n"}},
        HeldOutputCase{"ReadOnly", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true,
                       {"access denied\r\n"}},
        HeldOutputCase{"HeldWithDeleteSharing", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false, {}}),
    [](const testing::TestParamInfo<HeldOutputCase>& info) { return std::string(info.param.name); });

// An output whose path nears MAX_PATH, created and then replaced: the new
// file's and the earlier one's names beside it are longer than MAX_PATH.
TEST_F(WindowsWorkerTest, OutputWhosePathNearsMaxPathIsWrittenAndReplaced) {
  write("a.xml", names_xml);
  write("s.xsl", names_as_text);
  fs::path directory = work_;
  while (directory.wstring().size() < 200) directory /= std::string(30, 'd');
  fs::create_directories(directory);
  std::size_t room = 255 - directory.wstring().size() - 1;
  fs::path output = directory / (std::string(room - 4, 'o') + ".txt");
  ASSERT_EQ(output.wstring().size(), 255u);
  transform("a.xml", "s.xsl", text(output));
  EXPECT_EQ(read_file(output), names_joined + "\r\n");
  write_file(output, "earlier\r\n");
  transform("a.xml", "s.xsl", text(output));
  EXPECT_EQ(read_file(output), names_joined + "\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1) << "files left beside it";
}

// Paths with blanks and non-ASCII characters pass through both programs
// intact, relative to the current directory or absolute.

struct PathCase {
  const char* name;
  std::string directory;  // inside the current directory; holds the files
  bool absolute;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PathTest : public WindowsWorkerTest, public testing::WithParamInterface<PathCase> {};

TEST_P(PathTest, TransformsAndReportsUnderThePathAsGiven) {
  fs::create_directories(work_ / fs::u8path(GetParam().directory));
  std::string d = GetParam().absolute ? text(work_ / fs::u8path(GetParam().directory)) : GetParam().directory;
  write(GetParam().directory + "\\in put " + cjk + ".xml", names_xml);
  write(GetParam().directory + "\\style " + cjk + ".xsl", names_as_text);
  write(GetParam().directory + "\\bad " + cjk + ".xml", "<a>");
  transform(d + "\\in put " + cjk + ".xml", d + "\\style " + cjk + ".xsl", d + "\\out put " + cjk + ".txt");
  EXPECT_EQ(read(GetParam().directory + "\\out put " + cjk + ".txt"), names_joined + "\r\n");
  EXPECT_TRUE(is_report_line_about(
      report_of(d + "\\bad " + cjk + ".xml", d + "\\style " + cjk + ".xsl", d + "\\bad.txt"),
      d + "\\bad " + cjk + ".xml"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PathTest,
                         testing::Values(PathCase{"Blanks", "my  dir", false},
                                         PathCase{"NonAscii", "caf\xC3\xA9 " + cjk, false},
                                         PathCase{"Nested", "a b\\c\xC3\xA9 d", false},
                                         PathCase{"Absolute", "my caf\xC3\xA9 " + cjk, true}),
                         [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// The worker beside the front end does the work, whatever directory the front
// end is in and however it was started; none lies in the current directory.

struct StartCase {
  const char* name;
  std::string bin;  // where the programs lie, in the test's directory
  std::string how;  // "full", "relative" or "path"
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class WorkerLocationTest : public WindowsWorkerTest, public testing::WithParamInterface<StartCase> {};

TEST_P(WorkerLocationTest, WorkerBesideTheFrontEndTransforms) {
  place(GetParam().bin);
  write("a.xml", names_xml);
  write("s.xsl", names_as_text);
  std::vector<std::string> args{"a.xml", "s.xsl", "out.txt"};
  test_support::ProcessResult result;
  if (GetParam().how == "path") {
    args.insert(args.begin(), "plendrow");
    result = run_process(args, text(work_), {"PATH=" + text(bin_)});
  } else {
    fs::path program = bin_ / "plendrow.exe";
    args.insert(args.begin(), text(GetParam().how == "relative" ? fs::relative(program, work_) : program));
    result = run_process(args, text(work_));
  }
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read("out.txt"), names_joined + "\r\n");
  EXPECT_FALSE(in_work("plendrow.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerLocationTest,
    testing::Values(StartCase{"ByFullPath", "my tools " + cjk, "full"},
                    StartCase{"ByRelativePath", "tools\\caf\xC3\xA9 bin", "relative"},
                    StartCase{"ByBareNameOnPath", "my tools " + cjk, "path"}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Runs that share a directory at once each get their own outcome: half of
// them transform, half report their own malformed source.
TEST_F(WindowsWorkerTest, RunsAtOnceInOneDirectoryEachGetTheirOwnOutcome) {
  const int runs = front_end_cases::runs_at_once();
  write("s.xsl", stylesheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                            "<xsl:value-of select=\"/doc\"/></xsl:template>\n"));
  std::vector<std::unique_ptr<test_support::StartedProcess>> started;
  for (int i = 0; i < runs; ++i) {
    std::string name = std::to_string(i);
    write("source" + name + ".xml", i % 2 == 0 ? "<doc>value " + name + "</doc>" : "<doc>");
    started.push_back(test_support::start_process(
        {text(bin_ / "plendrow.exe"), "source" + name + ".xml", "s.xsl", "out" + name + ".txt"}, text(work_)));
  }
  for (int i = 0; i < runs; ++i) {
    std::string name = std::to_string(i);
    SCOPED_TRACE("run " + name);
    auto result = test_support::finish_process(std::move(started[i]));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    if (i % 2 == 0) {
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(read("out" + name + ".txt"), "value " + name + "\r\n");
    } else {
      EXPECT_TRUE(is_report_line_about(result.out, "source" + name + ".xml"));
      EXPECT_FALSE(in_work("out" + name + ".txt"));
    }
  }
  EXPECT_FALSE(in_work("plendrow.tmp"));
}

// The worker started by itself, with other command lines than the front end
// gives it: the report file is its only output. Its program name holds a
// blank, so the command line starts with the name in quotes, as a shell
// writes it.

TEST_F(WindowsWorkerTest, WorkerGivenFewerThanThreePathsReportsThat) {
  place("my tools " + cjk);
  auto result = run_process({text(bin_ / "zemblat.exe"), "a.xml", "b.xsl"}, text(work_));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read("plendrow.tmp"),
            "zemblat(0):three paths are expected: the source, the stylesheet and the output file\r\n");
}

TEST_F(WindowsWorkerTest, WorkerEmptiesAnEarlierReportAndIgnoresPathsAfterTheThird) {
  place("my tools " + cjk);
  write("a.xml", names_xml);
  write("s.xsl", names_as_text);
  write("plendrow.tmp", "left from an earlier run\r\n");
  auto result = run_process({text(bin_ / "zemblat.exe"), "a.xml", "s.xsl", "out.txt", "d.xml", "e"}, text(work_));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(read("out.txt"), names_joined + "\r\n");
  EXPECT_EQ(read("plendrow.tmp"), "");
  EXPECT_FALSE(in_work("d.xml"));
  EXPECT_FALSE(in_work("e"));
}

// Hostile inputs (see windows_attack_cases.h): each ends harmless.
class WindowsAttackTest : public testing::TestWithParam<windows_attacks::AttackCase> {};

TEST_P(WindowsAttackTest, EndsHarmless) { windows_attacks::expect_harmless(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, WindowsAttackTest, testing::ValuesIn(windows_attacks::attack_cases()),
                         [](const testing::TestParamInfo<windows_attacks::AttackCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
