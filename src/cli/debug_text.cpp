#include "cli/debug_text.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "unicode.h"

namespace cli {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// Escape letter per ASCII byte: 0 = printed as itself, 'u' = \u{...}.
constexpr std::array<char, 0x80> ascii_escapes = [] {
  std::array<char, 0x80> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = 'u';
  table[0x7F] = 'u';
  table['\0'] = '0';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\r'] = 'r';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

void append_code_point_escape(std::string& out, char32_t cp) {
  char digits[8];
  std::size_t n = 0;
  do {
    digits[n++] = hex_digits[cp & 0xF];
    cp >>= 4;
  } while (cp != 0);
  out += "\\u{";
  while (n > 0) out += digits[--n];
  out += '}';
}

void append_byte_escape(std::string& out, unsigned char byte) {
  const char escape[] = {'\\', 'x', hex_digits[byte >> 4], hex_digits[byte & 0xF]};
  out.append(escape, sizeof escape);
}

struct Decoded {
  char32_t cp;
  std::size_t length;  // 0 if the bytes do not start a well-formed sequence
};

constexpr bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one multi-byte sequence starting at s[0] (a byte >= 0x80) per the
// well-formed byte sequence table of Unicode chapter 3: overlong forms,
// surrogates and values above U+10FFFF are rejected through the permitted
// range of the second byte.
Decoded decode(const unsigned char* s, std::size_t available) {
  const unsigned char lead = s[0];
  std::size_t length = 0;
  unsigned char second_min = 0x80;
  unsigned char second_max = 0xBF;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    return {0, 0};
  }
  if (available < length || s[1] < second_min || s[1] > second_max) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if (!is_continuation(s[i])) return {0, 0};
    cp = (cp << 6) | (s[i] & 0x3Fu);
  }
  return {cp, length};
}

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
  // Escapes are rare in practice, so the unescaped size is the estimate;
  // doubling keeps repeated appends to one buffer amortised linear.
  const std::size_t wanted = out.size() + text.size() + 2;
  if (wanted > out.capacity()) out.reserve(std::max(wanted, 2 * out.capacity()));

  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t run_start = 0;  // start of the pending bytes copied unchanged
  std::size_t i = 0;

  const auto flush = [&] {
    if (i > run_start) out.append(text.data() + run_start, i - run_start);
  };

  out += '"';
  while (i < size) {
    const unsigned char byte = bytes[i];
    if (byte < 0x80) {
      const char escape = ascii_escapes[byte];
      if (escape == 0) {
        ++i;
        continue;
      }
      flush();
      if (escape == 'u') {
        append_code_point_escape(out, byte);
      } else {
        const char pair[] = {'\\', escape};
        out.append(pair, sizeof pair);
      }
      run_start = ++i;
      continue;
    }
    const Decoded d = decode(bytes + i, size - i);
    if (d.length == 0) {
      flush();
      append_byte_escape(out, byte);
      run_start = ++i;
      continue;
    }
    if (unicode::is_non_printable(d.cp) || unicode::is_grapheme_extend(d.cp)) {
      flush();
      append_code_point_escape(out, d.cp);
      i += d.length;
      run_start = i;
      continue;
    }
    i += d.length;
  }
  flush();
  out += '"';
}

std::string quoted(std::string_view text) {
  std::string out;
  append_quoted(out, text);
  return out;
}

}  // namespace cli
