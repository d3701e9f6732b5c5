#include "stand_in_transformation.h"

#include <windows.h>

#include <vector>

#include "document_reading.h"
#include "url_reading.h"

namespace component_double {

namespace {

constexpr std::size_t none = std::wstring::npos;

// The value of `name="..."` in the tag that starts at `tag`; empty when the
// tag has no such attribute.
std::wstring attribute(const std::wstring& text, std::size_t tag, const std::wstring& name) {
  std::size_t end = text.find(L'>', tag);
  std::wstring key = L" " + name + L"=\"";
  std::size_t at = text.find(key, tag);
  if (at == none || at > end) return std::wstring();
  at += key.size();
  return text.substr(at, text.find(L'"', at) - at);
}

// The text between the start tag `start` and the next </xsl:template>.
bool template_body(const std::wstring& text, const std::wstring& start, std::wstring* body) {
  std::size_t begin = text.find(start);
  if (begin == none) return false;
  begin += start.size();
  std::size_t end = text.find(L"</xsl:template>", begin);
  if (end == none) return false;
  *body = text.substr(begin, end - begin);
  return true;
}

// Replaces each `prefix`ARGUMENT`suffix` in `text` by what `value` gives for
// ARGUMENT; false, with `*error` set, when it gives nothing.
template <typename Value>
bool replace_each(std::wstring* text, const std::wstring& prefix, const std::wstring& suffix, Value value,
                  std::wstring* error) {
  for (std::size_t at = text->find(prefix); at != none; at = text->find(prefix, at)) {
    std::size_t argument = at + prefix.size();
    std::size_t end = text->find(suffix, argument);
    if (end == none) break;
    std::wstring replacement;
    if (!value(text->substr(argument, end - argument), &replacement, error)) return false;
    text->replace(at, end + suffix.size() - at, replacement);
    at += replacement.size();
  }
  return true;
}

std::wstring lower(std::wstring text) {
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::wstring cannot_load(const std::wstring& url) {
  return L"The system cannot locate the resource specified. Error processing resource '" + url + L"'.\r\n";
}

class Transformer {
 public:
  Transformer(const std::wstring& style, const std::wstring& style_url, const DocumentReader& read,
              const TransformationContext& context, const Parameters& parameters)
      : style_(style), style_url_(style_url), read_(read), context_(context), parameters_(parameters) {}

  TransformationResult run(const std::wstring& source) {
    TransformationResult result;
    result.error = compilation_error(style_);
    if (!result.error.empty()) return result;
    if (!read_modules(&result.error)) return result;
    std::wstring body;
    template_body(style_, L"<xsl:template match=\"/\">", &body);
    std::wstring source_value = string_value(source);
    bool filled =
        replace_each(&body, L"<xsl:value-of select=\"/\"", L"/>",
                     [&](const std::wstring&, std::wstring* out, std::wstring*) {
                       *out = source_value;
                       return true;
                     },
                     &result.error) &&
        replace_each(&body, L"<xsl:value-of select=\"document('", L"')\"/>",
                     [&](const std::wstring& reference, std::wstring* out, std::wstring* error) {
                       return read_value(reference, out, error);
                     },
                     &result.error) &&
        replace_each(&body, L"<xsl:call-template name=\"", L"\"/>",
                     [&](const std::wstring& name, std::wstring* out, std::wstring* error) {
                       return named_template(name, out, error);
                     },
                     &result.error) &&
        replace_each(&body, L"<xsl:value-of select=\"double:record('", L"')\"/>",
                     [&](const std::wstring& which, std::wstring* out, std::wstring*) {
                       *out = which == L"source" ? context_.source_record : context_.style_record;
                       return true;
                     },
                     &result.error) &&
        run_scripts(&body, &result.error) &&
        // Last, so that no value is read as one of the forms above.
        replace_each(&body, L"<xsl:value-of select=\"$", L"\"/>",
                     [&](const std::wstring& name, std::wstring* out, std::wstring* error) {
                       return parameter_value(name, out, error);
                     },
                     &result.error);
    if (!filled) return result;
    result.text = decorated(body);
    result.ok = true;
    return result;
  }

 private:
  // The stylesheet and the files that its xsl:import and xsl:include name.
  bool read_modules(std::wstring* error) {
    modules_.push_back(style_);
    for (const wchar_t* element : {L"<xsl:import ", L"<xsl:include "}) {
      for (std::size_t at = style_.find(element); at != none; at = style_.find(element, at + 1)) {
        std::wstring url = resolve_reference(style_url_, attribute(style_, at, L"href"));
        std::wstring text;
        // "resolveExternals Property": when false, a stylesheet's imports and
        // includes are not resolved, and the stylesheet that needs them
        // fails.
        if (!context_.resolve_externals) {
          *error = L"The stylesheet's module '" + url + L"' is not read: resolveExternals is false.\r\n";
          return false;
        }
        if (!read_(url, &text)) {
          *error = cannot_load(url);
          return false;
        }
        modules_.push_back(text);
      }
    }
    return true;
  }

  // Calls of the script's functions in `body`: <xsl:value-of select="P:...
  bool run_scripts(std::wstring* body, std::wstring* error) {
    std::size_t script = style_.find(L"<msxsl:script");
    if (script == none) return true;
    std::wstring prefix = attribute(style_, script, L"implements-prefix");
    std::size_t end = style_.find(L"</msxsl:script>", script);
    std::wstring code = style_.substr(script, end == none ? none : end - script);
    return replace_each(body, L"<xsl:value-of select=\"" + prefix + L":", L"/>",
                        [&](const std::wstring&, std::wstring* out, std::wstring* failure) {
                          // "AllowXsltScript Property": false refuses a
                          // script only once the transformation calls it.
                          if (!context_.allow_xslt_script) {
                            *failure = L"Security settings do not allow the execution of script code within "
                                       L"this stylesheet.\r\n";
                            return false;
                          }
                          const std::wstring create = L"CreateTextFile(\"";
                          for (std::size_t at = code.find(create); at != none; at = code.find(create, at + 1)) {
                            std::size_t name = at + create.size();
                            std::wstring file = code.substr(name, code.find(L'"', name) - name);
                            HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                      FILE_ATTRIBUTE_NORMAL, nullptr);
                            if (made != INVALID_HANDLE_VALUE) CloseHandle(made);
                          }
                          *out = L"ran";
                          return true;
                        },
                        error);
  }

  bool read_value(const std::wstring& reference, std::wstring* value, std::wstring* error) {
    // "AllowDocumentFunction Property": a call of the disabled function is
    // an access-denied error.
    if (!context_.allow_document_function) {
      *error = L"Access is denied.\r\n";
      return false;
    }
    std::wstring url = resolve_reference(style_url_, reference), text;
    if (!read_(url, &text)) {
      *error = cannot_load(url);
      return false;
    }
    *value = string_value(text);
    return true;
  }

  bool named_template(const std::wstring& name, std::wstring* body, std::wstring* error) {
    for (const std::wstring& module : modules_) {
      if (template_body(module, L"<xsl:template name=\"" + name + L"\">", body)) return true;
    }
    *error = L"Named template '" + name + L"' does not exist in the stylesheet.\r\n";
    return false;
  }

  bool parameter_value(const std::wstring& name, std::wstring* value, std::wstring* error) const {
    std::size_t declaration = style_.find(L"<xsl:param name=\"" + name + L"\"");
    if (declaration == none) {
      *error = L"Reference to undeclared variable or parameter '" + name + L"'.\r\n";
      return false;
    }
    auto given = parameters_.find(name);
    if (given != parameters_.end()) {
      *value = given->second;
      return true;
    }
    std::wstring select = attribute(style_, declaration, L"select");
    *value = select.size() >= 2 && select.front() == L'\'' && select.back() == L'\''
                 ? select.substr(1, select.size() - 2)
                 : std::wstring();
    return true;
  }

  std::wstring decorated(std::wstring body) const {
    std::size_t output = style_.find(L"<xsl:output ");
    std::wstring method = output == none ? std::wstring() : attribute(style_, output, L"method");
    if (method == L"html") {
      std::wstring low = lower(body);
      for (std::size_t head = low.find(L"<head"); head != none; head = low.find(L"<head", head + 1)) {
        wchar_t next = head + 5 < low.size() ? low[head + 5] : L'\0';
        if (next != L'>' && next != L' ') continue;
        std::size_t end = low.find(L'>', head);
        if (end == none) break;
        body.insert(end + 1, L"<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-16\">");
        break;
      }
      return body;
    }
    if (method == L"text") return body;
    bool omit = output != none && attribute(style_, output, L"omit-xml-declaration") == L"yes";
    return omit ? body : L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body;
  }

  const std::wstring& style_;
  const std::wstring& style_url_;
  const DocumentReader& read_;
  const TransformationContext& context_;
  const Parameters& parameters_;
  std::vector<std::wstring> modules_;
};

}  // namespace

TransformationResult apply_stylesheet(const std::wstring& source, const std::wstring& style,
                                      const std::wstring& style_url, const DocumentReader& read,
                                      const TransformationContext& context, const Parameters& parameters) {
  return Transformer(style, style_url, read, context, parameters).run(source);
}

std::wstring compilation_error(const std::wstring& style) {
  if (style.find(L"<xsl:broken") == none) return std::wstring();
  return L"Keyword xsl:broken may not be used in namespace http://www.w3.org/1999/XSL/Transform.\r\n";
}

}  // namespace component_double
