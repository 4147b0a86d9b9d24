/*
 * Turns arbitrary bytes into one quoted JSON string by way of rewrite. The first function handed
 * to it decides which characters stay, and the second writes the others: the replacement character
 * for an ill-formed byte, a two-character escape where short_escape has one, and a four-digit
 * hexadecimal escape otherwise.
 */
#include "ivrel/text/json.h"

#include "common.h"
#include "ivrel/text/rewrite.h"
#include "ivrel/text/utf8.h"

namespace text {
namespace {

using internal::hex_digits;

// The escape for `byte`, or an empty view when the byte stands for itself.
std::string_view short_escape(unsigned char byte) noexcept {
  switch (byte) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return {};
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  rewrite(
      out, text,
      [](const Decoded& d) {
        // A stray byte 0xE9 arrives with code_point 0xE9, which the comparison below would keep.
        if (!d.valid) {
          return Rewrite::replace;
        }
        const char32_t cp = d.code_point;
        return cp < 0x20 || cp == 0x7F || cp == '"' || cp == '\\' ? Rewrite::replace : Rewrite::keep;
      },
      [](const Decoded& d, std::string& to) {
        if (!d.valid) {
          to += internal::replacement_character;
        } else if (const std::string_view escape = short_escape(static_cast<unsigned char>(d.code_point));
                   !escape.empty()) {
          to += escape;
        } else {
          // Only C0 controls and DEL get here, so two hexadecimal digits suffice: 0x1B ends in 1b.
          const auto byte = static_cast<unsigned char>(d.code_point);
          const char escape_text[] = {'\\', 'u', '0', '0', hex_digits[byte >> 4], hex_digits[byte & 0xF]};
          to.append(escape_text, sizeof escape_text);
        }
      });
  out += '"';
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

}  // namespace text
