// Where a file that a stylesheet writes lies, as text: the first step of
// placing it, which only says whether it is beneath the output file's
// directory by name. Links and ".." are left to the system, which opens the
// rest from that directory and refuses whatever leads out of it.
#pragma once

#include <optional>
#include <string>

namespace worker::engine {

/// `path` made absolute against `directory` (itself absolute) and written
/// plainly: no empty or "." component, each ".." taking the component before
/// it away (none above the root).
std::string normal_absolute(const std::string& directory, const std::string& path);

/// The absolute `path` relative to the absolute, normal `directory` when it
/// names a place beneath it: the leading components equal the directory's,
/// empty and "." ones skipped, and something follows them. Any ".." after
/// them is kept, for the system to resolve. Nothing when `path` names the
/// directory itself or a place elsewhere.
std::optional<std::string> relative_beneath(const std::string& directory, const std::string& path);

/// The directory part of `path`, with its slash, as written: "" for
/// "out.html", "site/" for "site/index.html", "/" for "/out.html".
std::string directory_prefix(const std::string& path);

}  // namespace worker::engine
