// Where the component's text names its own encoding, UTF-16, which the
// output file, written in UTF-8, must not repeat.
#pragma once

#include <cstddef>
#include <vector>

namespace worker::engine {

/// A run of units of the text: one encoding label.
struct LabelSpan {
  std::size_t start;
  std::size_t length;
};

/// The encoding labels in `length` units of `text` that a reader of the
/// output file takes for its encoding, in order: the value of the encoding
/// pseudo-attribute of an XML declaration that starts the text, whatever it
/// names, and each UTF-16 label given after "charset=" inside a meta
/// element's start tag (as in content="text/html; charset=UTF-16" or
/// charset="UTF-16"). Nothing else in the text counts.
std::vector<LabelSpan> encoding_labels(const wchar_t* text, std::size_t length);

}  // namespace worker::engine
