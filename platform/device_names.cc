#include "platform/device_names.h"

namespace platform {

namespace {

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool is(const std::u16string& name, const char16_t* word) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (word[i] == u'\0' || upper(name[i]) != word[i]) return false;
  }
  return word[name.size()] == u'\0';
}

// A port's number: a digit, or one of the superscripts the page lists.
bool is_port_number(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3'; }

}  // namespace

DeviceName windows_device_name(const std::u16string& path) {
  if (path.rfind(u"\\\\?\\", 0) == 0) return DeviceName::none;
  std::size_t start = path.find_last_of(u"\\/");
  if (start != std::u16string::npos) {
    ++start;
  } else {
    start = path.size() >= 2 && path[1] == u':' ? 2 : 0;
  }
  std::u16string name = path.substr(start, path.find_first_of(u".:", start) - start);
  while (!name.empty() && name.back() == u' ') name.pop_back();
  if (is(name, u"NUL")) return DeviceName::null_device;
  if (is(name, u"CON") || is(name, u"PRN") || is(name, u"AUX")) return DeviceName::other_device;
  if (name.size() == 4 && is_port_number(name[3]) && (is(name.substr(0, 3), u"COM") || is(name.substr(0, 3), u"LPT")))
    return DeviceName::other_device;
  return DeviceName::none;
}

}  // namespace platform
