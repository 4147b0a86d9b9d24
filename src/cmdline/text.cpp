/*
 * Holds three independent text helpers that share no state: a check for well-formed UTF-8, a
 * reader of bounded decimal numbers, and an escaper that appends a word with its control
 * characters spelled out and its other bytes unchanged.
 */
#include "internal/text.h"

#include <charconv>
#include <cstring>

namespace cmdline::internal {

bool is_valid_utf8(std::string_view text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p != end) {
    // Most words are ASCII: skip them eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, p, 8);
      // A set top bit in one of the eight bytes means it is not ASCII; the code below then
      // advances one character before this loop is tried again.
      if (chunk & 0x8080808080808080ULL) break;
      p += 8;
    }
    if (p == end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int extra;
    unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
      return false;
    }
    // The difference counts the lead byte too: a text ending in E2 82 gives 2 <= 2 and is refused
    // before p[2] is read.
    if (end - p <= extra) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int i = 2; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += extra + 1;
  }
  return true;
}

bool parse_unsigned(std::string_view text, std::uint64_t max, std::uint64_t& out,
                    std::string* reason) {
  auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return fail(text.empty() ? "an empty text is not a number" : "no digits");
  std::uint64_t value = 0;
  // Runs before the conversion so that a long text with a letter at its end is refused for the
  // letter, not for its size.
  for (const char ch : digits) {
    if (ch < '0' || ch > '9') return fail("only decimal digits are allowed");
  }
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range || value > max) {
    return fail("the number is larger than " + std::to_string(max));
  }
  if (ec != std::errc{} || ptr != digits.data() + digits.size()) return fail("not a number");
  out = value;
  return true;
}

void append_shown(std::string& out, std::string_view word) {
  static constexpr char hex[] = "0123456789abcdef";
  out.reserve(out.size() + word.size());
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    // C1 controls arrive as C2 80..9F in UTF-8.
    const bool c1 = c == 0xC2 && i + 1 < word.size() &&
                    static_cast<unsigned char>(word[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(word[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1) {
      const unsigned code = c1 ? static_cast<unsigned char>(word[++i]) : c;
      out += "\\u{";
      if (code >= 0x10) out += hex[code >> 4];
      out += hex[code & 0xF];
      out += '}';
    } else {
      out += static_cast<char>(c);
    }
  }
}

}  // namespace cmdline::internal
