/*
 * Holds cases that run plendrow.exe on Windows with awkward file names, modules, devices as
 * outputs and stylesheet parameters, and the check that decides them. The tables turn file
 * contents, arguments and an expected outcome into ComponentCase rows; expect_outcome() lays the
 * files out in a temporary directory, runs the program there and compares. It takes one of three
 * branches, for a report, a discarded output or a written one, and after each of them looks for
 * files the run should not have left.
 */
#include "windows_component_cases.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "built_programs_win32.h"
#include "parameter_cases.h"
#include "temp_dir.h"
#include "test_process.h"

namespace fs = std::filesystem;

namespace windows_cases {

// The names hold characters of two, three and four bytes in UTF-8; the last takes a surrogate pair
// in UTF-16, so a conversion that counts one unit for each character would break it.
const std::string names_xml = "<names><name>Zo\xC3\xAB</name><name>\xE6\x97\xA5\xE6\x9C\xAC</name>"
                              "<name>\xF0\x9F\x8C\x8D</name></names>";
// The string value of names_xml: its text nodes joined, with nothing between them because the
// document has no white space between its elements.
const std::string names_value = "Zo\xC3\xAB\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x8C\x8D";
// Read as a URL, the hash would cut this name short and %41 would turn into A. The closing
// backslash lets a file name be appended directly.
const std::string odd_directory = "r#1 50%41 \xC3\xA9\\";
// A mark that expect_outcome() replaces in file contents, but not in file names or arguments, with
// the absolute path of the work directory, which is not known until the case runs.
const std::string work_directory = "{work}";

std::string stylesheet(const std::string& method, const std::string& body, const std::string& top) {
  // top has to come before xsl:output, because XSLT wants xsl:import ahead of the other children
  // of the stylesheet element.
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n" + top +
         "<xsl:output method=\"" + method + "\"/>\n<xsl:template match=\"/\">" + body +
         "</xsl:template>\n</xsl:stylesheet>\n";
}

std::string named_template(const std::string& name, const std::string& body) {
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:template name=\"" + name + "\">" + body + "</xsl:template></xsl:stylesheet>";
}

namespace {

// A run whose output is named as a device.
ComponentCase to_device(const char* name, const std::string& output, Outcome outcome) {
  return ComponentCase{name,
                       {{"a.xml", "<a>text</a>"}, {"s.xsl", stylesheet("text", "[<xsl:value-of select=\"/\"/>]")}},
                       {"a.xml", "s.xsl", output},
                       std::move(outcome)};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that itself holds the searched
  // text is not replaced again. The searched text must not be empty, or the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The names in `directory`, as the directory lists them: a device name
// stands for the device wherever it is asked about, so only a listing tells
// whether a file of that name was made.
std::vector<std::string> listed(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().u8string());
  // A directory lists its entries in no promised order; sorted, two listings can be compared as a
  // whole.
  std::sort(names.begin(), names.end());
  return names;
}

bool is_listed(const fs::path& directory, const std::string& name) {
  // A name with a separator lies below this directory, where the listing does not reach, so it is
  // asked for directly.
  if (name.find_first_of("\\/") != std::string::npos) return fs::exists(directory / fs::u8path(name));
  for (const std::string& listed_name : listed(directory)) {
    // Ignores case as Windows file names do: a file made as nul counts as NUL.
    if (CompareStringOrdinal(fs::u8path(listed_name).c_str(), -1, fs::u8path(name).c_str(), -1, TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
}

}  // namespace

std::vector<ComponentCase> cases_for_any_component() {
  const std::string value_in_brackets = stylesheet("text", "[<xsl:value-of select=\"/\"/>]");
  const std::string& odd = odd_directory;
  const std::string with_modules = stylesheet(
      "text", "<xsl:call-template name=\"included\"/>|<xsl:call-template name=\"imported\"/>",
      "<xsl:import href=\"imported.xsl\"/>\n<xsl:include href=\"sub/included.xsl\"/>\n");
  // Where a wrongly decoded name would lead to another file, that file exists with its own text:
  // c%41.xml read as cA.xml gives [decoded], so the mistake shows as wrong output and not just as
  // a failed load.
  return {
      ComponentCase{"TextResult",
                    {{"names.xml", names_xml}, {"s.xsl", value_in_brackets}},
                    {"names.xml", "s.xsl", "out.txt"},
                    output("[" + names_value + "]\r\n")},
      // The file named is the file read, whatever characters its name holds.
      ComponentCase{"PercentIsNoEscape",
                    {{"c%41.xml", "<a>percent</a>"}, {"cA.xml", "<a>decoded</a>"}, {"s.xsl", value_in_brackets}},
                    {"c%41.xml", "s.xsl", "out.txt"},
                    output("[percent]\r\n")},
      ComponentCase{"EscapedBlankIsNoBlank",
                    {{"d%20e.xml", "<a>escaped</a>"}, {"d e.xml", "<a>blank</a>"}, {"s.xsl", value_in_brackets}},
                    {"d%20e.xml", "s.xsl", "out.txt"},
                    output("[escaped]\r\n")},
      ComponentCase{"HashIsNoFragment",
                    {{"x#y.xml", "<a>hash</a>"}, {"x", "<a>cut</a>"}, {"s.xsl", value_in_brackets}},
                    {"x#y.xml", "s.xsl", "out.txt"},
                    output("[hash]\r\n")},
      ComponentCase{"NonAsciiAndBlanks",
                    {{"\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.xml", names_xml}, {"s.xsl", value_in_brackets}},
                    {"\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.xml", "s.xsl", "out.txt"},
                    output("[" + names_value + "]\r\n")},
      ComponentCase{"ModulesResolveBesideTheStylesheet",
                    {{"names.xml", names_xml},
                     {odd + "s.xsl", with_modules},
                     {odd + "imported.xsl", named_template("imported", "imp")},
                     {odd + "sub\\included.xsl", named_template("included", "inc")}},
                    {"names.xml", odd + "s.xsl", "out.txt"},
                    output("inc|imp\r\n")},
      // The null device takes the output and keeps nothing, as /dev/null
      // does on POSIX; any other device is no file to write.
      to_device("NulDiscardsTheOutput", "NUL", discarded()),
      to_device("NulInLowerCaseDiscardsTheOutput", "nul", discarded()),
      to_device("NulWithAnExtensionDiscardsTheOutput", "NUL.html", discarded()),
      to_device("ConsoleIsRefused", "CON", report("CON(0):can't create the output file: it is a device\r\n")),
      to_device("AuxiliaryWithAnExtensionIsRefused", "aux.html",
                report("aux.html(0):can't create the output file: it is a device\r\n")),
      to_device("PrinterIsRefused", "Prn.txt", report("Prn.txt(0):can't create the output file: it is a device\r\n")),
      to_device("SerialPortIsRefused", "COM1", report("COM1(0):can't create the output file: it is a device\r\n")),
      to_device("ParallelPortWithAnExtensionIsRefused", "lpt9.html",
                report("lpt9.html(0):can't create the output file: it is a device\r\n")),
  };
}

std::vector<ComponentCase> parameter_rows() {
  std::vector<ComponentCase> rows;
  for (const parameter_cases::ParameterCase& c : parameter_cases::cases()) {
    std::vector<std::string> arguments{"d.xml", "s.xsl", "out.txt"};
    // The settings follow the three paths in the same list, so the output is still found at index
    // 2.
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    rows.push_back(ComponentCase{c.name,
                                 {{"d.xml", "<d/>"}, {"s.xsl", parameter_cases::stylesheet(c.declared)}},
                                 arguments,
                                 output(parameter_cases::expected_text(c) + "\r\n")});
  }
  return rows;
}

void expect_outcome(const ComponentCase& c) {
  test_support::TempDir work;
  std::string absolute = fs::absolute(work.path()).make_preferred().u8string();
  for (const auto& [name, content] : c.files) {
    fs::path path = work.path() / fs::u8path(name);
    fs::create_directories(path.parent_path());
    test_support::write_file(path, replaced(content, work_directory, absolute));
  }
  std::vector<std::string> before = listed(work.path());
  std::vector<std::string> argv{test_support::beside_test("plendrow.exe").u8string()};
  argv.insert(argv.end(), c.paths.begin(), c.paths.end());
  auto result = test_support::run_process(argv, work.path().u8string());
  // A reported failure also ends with status 0 and nothing on standard error; the report goes to
  // standard output.
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  fs::path output_file = work.path() / fs::u8path(c.paths.at(2));
  if (c.outcome.reported) {
    if (c.outcome.prefix) {
      EXPECT_EQ(result.out.rfind(c.outcome.bytes, 0), 0u) << result.out;
      EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
    } else {
      EXPECT_EQ(result.out, c.outcome.bytes);
    }
    // A case file under the output's own path stands for the result of an earlier run. It is
    // compared below with the content as the case gives it, so it must not hold the work directory
    // mark.
    auto earlier = std::find_if(c.files.begin(), c.files.end(),
                                [&](const auto& file) { return file.first == c.paths.at(2); });
    // A line that says where the new output is tells of a path that the
    // system emptied; otherwise the path keeps what it held.
    bool says_where = result.out.find("; the new output is in ") != std::string::npos;
    if (earlier == c.files.end() || says_where) {
      EXPECT_FALSE(is_listed(work.path(), c.paths.at(2)));
    } else {
      EXPECT_EQ(test_support::read_file(output_file), earlier->second) << "the earlier output changed";
    }
  } else if (c.outcome.discarded) {
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(listed(work.path()), before) << "a run to the null device makes no file";
  } else {
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(test_support::read_file(output_file), c.outcome.bytes);
  }
  EXPECT_FALSE(fs::exists(work.path() / "plendrow.tmp"));
  for (const std::string& name : c.never_made) EXPECT_FALSE(fs::exists(work.path() / fs::u8path(name))) << name;
  std::vector<LeftFile> left;
  for (const auto& entry : fs::recursive_directory_iterator(work.path())) {
    std::string name = entry.path().filename().u8string();
    for (const char* end : {".plendrow-new", ".plendrow-old"}) {
      // The length test comes first because the subtraction would wrap for a name shorter than the
      // ending; a name that is nothing but the ending is not counted.
      if (name.size() > std::strlen(end) && name.compare(name.size() - std::strlen(end), std::string::npos, end) == 0)
        left.push_back(LeftFile{end, test_support::read_file(entry.path())});
    }
  }
  // Stops here on a difference, since the loop below uses one index for both lists. Only the
  // ending is kept as a name, for example .plendrow-new, so a case need not know what comes before
  // it.
  ASSERT_EQ(left.size(), c.left.size()) << "files left beside the output";
  for (std::size_t i = 0; i < left.size(); ++i) {
    EXPECT_EQ(left[i].name, c.left[i].name);
    EXPECT_EQ(left[i].content, c.left[i].content);
  }
}

}  // namespace windows_cases
