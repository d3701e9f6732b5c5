#include "front_end_cases.h"

#include <algorithm>
#include <thread>

namespace front_end_cases {

std::vector<RelayCase> relay_cases() {
  return {
      RelayCase{"Empty", "", ""},
      RelayCase{"OneLine", "b.xsl(12):bad element\r\n", "b.xsl(12):bad element\n"},
      RelayCase{"ReasonEndingInLineEnd", "a.xml(0):reason\r\n\r\n", "a.xml(0):reason\n\n"},
      RelayCase{"ReasonOverSeveralLines", "a.xml(2):one\r\ntwo\r\n", "a.xml(2):one\ntwo\n"},
      RelayCase{"LastLineWithoutLineEnd", "a.xml(-1):x", "a.xml(-1):x\n"},
      RelayCase{"LoneCarriageReturnStays", "a\rb\r\n\r", "a\rb\n\r\n"},
      RelayCase{"LineFeedOnly", "a\nb\n", "a\nb\n"},
      RelayCase{"Exactly999Bytes", std::string(999, 'x') + "\r\n", std::string(999, 'x') + "\n"},
      // Longer than any pipe holds at once.
      RelayCase{"LongLineStaysWhole", std::string(100000, 'y') + "\r\n", std::string(100000, 'y') + "\n"},
      RelayCase{"NonAsciiAndNulBytesUnchanged", std::string("caf\xC3\xA9 \xE6\x96\x87 \xFF\xFE(1):\0x\r\n", 20),
                std::string("caf\xC3\xA9 \xE6\x96\x87 \xFF\xFE(1):\0x\n", 19)},
  };
}

std::vector<ArgumentsCase> too_few_arguments() {
  return {ArgumentsCase{"None", {}}, ArgumentsCase{"One", {"a.xml"}}, ArgumentsCase{"Two", {"a.xml", "b.xsl"}}};
}

std::vector<ArgumentsCase> paths_passed_intact() {
  return {
      ArgumentsCase{"Plain", {"a.xml", "b.xsl", "c.html"}},
      ArgumentsCase{"Blanks", {"my file.xml", "my style.xsl", "my page.html"}},
      ArgumentsCase{"Quotes", {"say \"hi\".xml", "\"b.xsl", "c\".html"}},
      ArgumentsCase{"BackslashesBeforeQuotesAndAtTheEnd", {"a\\\"b.xml", "dir\\ out\\", "c\\\\"}},
      ArgumentsCase{"EmptyAndTab", {"", "\tb.xsl", "c.html\t"}},
      ArgumentsCase{"NonAscii", {"caf\xC3\xA9.xml", "\xE6\x96\x87.xsl", "\xF0\x9F\x8C\x8D.html"}},
      ArgumentsCase{"LooksLikeAnOptionOrParameter", {"-x", "--report=3", "a=b"}},
  };
}

int runs_at_once() { return std::max(2, static_cast<int>(std::thread::hardware_concurrency())); }

}  // namespace front_end_cases
