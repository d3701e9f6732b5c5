// How the double reads the text that load() and a stylesheet's references
// give it: as URLs, the way the system's component does.
#pragma once

#include <string>

namespace component_double {

/// The file that `url` names. A "file:" URL names a local path
/// ("file:///C:/d/x.xml") or a share ("file://server/share/x.xml"); any other
/// text is a reference read against the current directory, backslashes taken
/// for slashes. Either way a query ('?') and a fragment ('#') are cut off
/// and percent-escapes are decoded, their octets read as UTF-8.
std::wstring path_of_url(const std::wstring& url);

/// `reference`, from an attribute of a document loaded from `base`, as a URL:
/// one with a scheme or a drive, or one starting with a slash, stands by
/// itself; any other replaces the last segment of `base`.
std::wstring resolve_reference(const std::wstring& base, const std::wstring& reference);

}  // namespace component_double
