// UTF-8: validation, decoding one code point at a time, encoding.
//
// Well-formedness follows the Unicode standard's table of well-formed byte
// sequences: overlong forms, surrogates and values past U+10FFFF are not
// UTF-8. Decoding never reads past the text it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

/// One step through UTF-8 text.
struct Decoded {
  /// The code point; when `!valid`, the offending byte's value.
  char32_t code_point;
  /// Bytes taken: the sequence's length, or 1 for a byte that starts no well-formed sequence.
  std::uint8_t length;
  bool valid;
};

/// Decodes the sequence that starts `text[at]`; `at` must be less than `text.size()`.
[[nodiscard]] constexpr Decoded decode(std::string_view text, std::size_t at) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  std::uint8_t length = 0;
  unsigned char second_min = 0x80;
  unsigned char second_max = 0xBF;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
    if (lead == 0xE0) second_min = 0xA0;  // overlong
    if (lead == 0xED) second_max = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
    if (lead == 0xF0) second_min = 0x90;  // overlong
    if (lead == 0xF4) second_max = 0x8F;  // past U+10FFFF
  } else {
    return {lead, 1, false};
  }
  if (text.size() - at < length || byte(1) < second_min || byte(1) > second_max) {
    return {lead, 1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {lead, 1, false};
    cp = (cp << 6) | (byte(i) & 0x3Fu);
  }
  return {cp, length, true};
}

/// True when `text` is well-formed UTF-8.
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

/// Appends the UTF-8 encoding of `cp` (at most U+10FFFF). A surrogate is
/// encoded as its three bytes, which no validator accepts: a way to carry an
/// unpaired UTF-16 surrogate into a text that must then be rejected.
void append_utf8(std::string& out, char32_t cp);

}  // namespace text
