#include "ivrel/text/escape.h"

#include "common.h"
#include "ivrel/text/rewrite.h"
#include "ivrel/text/unicode.h"
#include "ivrel/text/utf8.h"

namespace text {
namespace {

using internal::hex_digits;

constexpr bool is_plain_ascii(unsigned char byte) noexcept { return byte >= 0x20 && byte < 0x7F; }

// Whether a character is shown as it is: printable ASCII, or a well-formed printable character.
bool shown_as_is(const Decoded& d) noexcept {
  return d.valid && (d.code_point < 0x80 ? is_plain_ascii(static_cast<unsigned char>(d.code_point))
                                         : !unicode::is_non_printable(d.code_point));
}

// Appends the escaped form of the longest start of `text` (cut between two characters) whose escaped form
// fits in `limit` bytes, and returns that start's length. The limit counts what is shown, not what came,
// since an escape is up to six times as long as the bytes it stands for.
std::size_t append_escaped(std::string& out, std::string_view text, std::size_t limit) {
  std::size_t used = 0;
  // A character's escape, made once: measured against the limit, then written.
  std::string escape;
  return rewrite(
      out, text,
      [&](const Decoded& d) {
        const bool as_is = shown_as_is(d);
        escape.clear();
        if (!as_is && d.valid) {
          append_code_point_escape(escape, d.code_point);
        } else if (!as_is) {
          append_byte_escape(escape, static_cast<unsigned char>(d.code_point));
        }
        const std::size_t length = as_is ? d.length : escape.size();
        if (used + length > limit) {
          return Rewrite::stop;
        }
        used += length;
        return as_is ? Rewrite::keep : Rewrite::replace;
      },
      [&](const Decoded& /*d*/, std::string& to) { to += escape; });
}

void append_left_out(std::string& out, std::size_t count) {
  out += "... (";
  out += std::to_string(count);
  out += count == 1 ? " byte left out)" : " bytes left out)";
}

}  // namespace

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

bool is_shown_unchanged(std::string_view text) noexcept {
  if (text.size() > shown_limit) return false;
  std::size_t at = 0;
  while (at < text.size()) {
    const Decoded d = decode(text, at);
    if (!shown_as_is(d)) return false;
    at += d.length;
  }
  return true;
}

void append_shown(std::string& out, std::string_view text) {
  const std::size_t kept = append_escaped(out, text, shown_limit);
  if (kept < text.size()) append_left_out(out, text.size() - kept);
}

std::string shown(std::string_view text) {
  std::string out;
  append_shown(out, text);
  return out;
}

void append_quoted(std::string& out, std::string_view text) {
  out += '\'';
  const std::size_t kept = append_escaped(out, text, shown_limit);
  out += '\'';
  if (kept < text.size()) append_left_out(out, text.size() - kept);
}

std::string quoted(std::string_view text) {
  std::string out;
  append_quoted(out, text);
  return out;
}

}  // namespace text
