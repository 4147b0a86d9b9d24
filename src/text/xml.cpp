#include "ivrel/text/xml.h"

#include "ivrel/text/escape.h"
#include "common.h"
#include "ivrel/text/rewrite.h"
#include "ivrel/text/utf8.h"

#include <utility>

namespace text {
namespace {

bool is_forbidden(char32_t cp) noexcept {
  return (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF;
}

// Writes `text` with what XML cannot carry replaced: an ill-formed byte by U+FFFD, a character XML 1.0 forbids
// as messages show it. `replace(cp)` gives the text that stands for a permitted character, or an empty view to
// keep it; it is asked once per character, in order.
template <typename Replace>
void append_replaced(std::string& out, std::string_view text, Replace replace) {
  std::string_view replaced;
  rewrite(
      out, text,
      [&](const Decoded& d) {
        if (!d.valid || is_forbidden(d.code_point)) {
          return Rewrite::replace;
        }
        replaced = replace(d.code_point);
        return replaced.empty() ? Rewrite::keep : Rewrite::replace;
      },
      [&](const Decoded& d, std::string& to) {
        if (!d.valid) {
          to += internal::replacement_character;
        } else if (is_forbidden(d.code_point)) {
          append_code_point_escape(to, d.code_point);
        } else {
          to += replaced;
        }
      });
}

std::string_view entity(char32_t cp) noexcept {
  switch (cp) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&apos;";
    case '\t':
      return "&#9;";
    case '\n':
      return "&#10;";
    case '\r':
      return "&#13;";
    default:
      return {};
  }
}

}  // namespace

void append_xml_escaped(std::string& out, std::string_view text) { append_replaced(out, text, entity); }

void append_xml_cdata(std::string& out, std::string_view text) {
  out += "<![CDATA[";
  std::size_t brackets = 0;  // the ']' just kept, which a '>' would turn into the section's end
  append_replaced(out, text, [&](char32_t cp) -> std::string_view {
    const std::size_t before = std::exchange(brackets, cp == ']' ? brackets + 1 : 0);
    if (cp == '>' && before >= 2) {
      return "]]><![CDATA[>";
    }
    if (cp == '\r') {
      return "]]>&#13;<![CDATA[";
    }
    return {};
  });
  out += "]]>";
}

}  // namespace text
