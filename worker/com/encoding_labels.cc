#include "com/encoding_labels.h"

namespace worker::engine {

namespace {

class Text {
 public:
  Text(const wchar_t* units, std::size_t length) : units_(units), length_(length) {}

  std::size_t length() const { return length_; }
  wchar_t at(std::size_t i) const { return i < length_ ? units_[i] : L'\0'; }

  // Whether the ASCII word `lower` (in lower case) starts at `i`, in any case.
  bool word_at(std::size_t i, const char* lower) const {
    for (; *lower != '\0'; ++lower, ++i) {
      wchar_t c = at(i);
      if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
      if (c != static_cast<wchar_t>(*lower)) return false;
    }
    return true;
  }

  std::size_t skip_blanks(std::size_t i) const {
    while (is_blank(at(i))) ++i;
    return i;
  }

  static bool is_blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

 private:
  const wchar_t* units_;
  std::size_t length_;
};

// The quoted value after `name` and '=' at `i`, in the XML declaration that
// ends at `end`.
bool declaration_value(const Text& text, std::size_t i, std::size_t end, LabelSpan* value) {
  i = text.skip_blanks(i);
  if (text.at(i) != L'=') return false;
  i = text.skip_blanks(i + 1);
  wchar_t quote = text.at(i);
  if (quote != L'"' && quote != L'\'') return false;
  std::size_t start = i + 1;
  i = start;
  while (i < end && text.at(i) != quote) ++i;
  if (i >= end) return false;
  *value = LabelSpan{start, i - start};
  return true;
}

// The encoding of an XML declaration at the very start, after a byte order
// mark if there is one.
void find_declared_encoding(const Text& text, std::vector<LabelSpan>* labels) {
  std::size_t i = text.at(0) == 0xFEFF ? 1 : 0;
  if (!text.word_at(i, "<?xml") || !Text::is_blank(text.at(i + 5))) return;
  std::size_t end = i + 5;
  while (end < text.length() && !(text.at(end) == L'?' && text.at(end + 1) == L'>')) ++end;
  for (std::size_t at = i + 5; at < end; ++at) {
    LabelSpan value;
    if (Text::is_blank(text.at(at)) && text.word_at(at + 1, "encoding") &&
        declaration_value(text, at + 9, end, &value)) {
      labels->push_back(value);
      return;
    }
  }
}

bool ends_label(wchar_t c) {
  return Text::is_blank(c) || c == L'"' || c == L'\'' || c == L';' || c == L'>' || c == L'/' || c == L'\0';
}

// The end of the start tag that begins at `i`: its '>', outside quotes.
std::size_t tag_end(const Text& text, std::size_t i) {
  wchar_t quote = L'\0';
  for (; i < text.length(); ++i) {
    wchar_t c = text.at(i);
    if (quote != L'\0') {
      if (c == quote) quote = L'\0';
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (c == L'>') {
      return i;
    }
  }
  return i;
}

// Each UTF-16 label after "charset=" in the meta start tag [i, end).
void find_meta_charsets(const Text& text, std::size_t i, std::size_t end, std::vector<LabelSpan>* labels) {
  for (; i < end; ++i) {
    if (!text.word_at(i, "charset")) continue;
    std::size_t at = text.skip_blanks(i + 7);
    if (text.at(at) != L'=') continue;
    at = text.skip_blanks(at + 1);
    if (text.at(at) == L'"' || text.at(at) == L'\'') ++at;
    std::size_t start = at;
    while (at < end && !ends_label(text.at(at))) ++at;
    if (text.word_at(start, "utf-16")) labels->push_back(LabelSpan{start, at - start});
    i = at;
  }
}

}  // namespace

std::vector<LabelSpan> encoding_labels(const wchar_t* units, std::size_t length) {
  Text text(units, length);
  std::vector<LabelSpan> labels;
  find_declared_encoding(text, &labels);
  for (std::size_t i = 0; i < length; ++i) {
    if (units[i] != L'<' || !text.word_at(i + 1, "meta")) continue;
    wchar_t after = text.at(i + 5);
    if (!Text::is_blank(after) && after != L'/' && after != L'>') continue;
    std::size_t end = tag_end(text, i + 5);
    find_meta_charsets(text, i + 5, end, &labels);
    i = end;
  }
  return labels;
}

}  // namespace worker::engine
