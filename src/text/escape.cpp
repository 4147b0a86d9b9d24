#include "ivrel/text/escape.h"

#include "ivrel/text/unicode.h"
#include "ivrel/text/utf8.h"

namespace text {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

constexpr bool is_plain_ascii(unsigned char byte) noexcept { return byte >= 0x20 && byte < 0x7F; }

// Appends the escaped form of the longest start of `text` (cut between two characters) whose escaped form
// fits in `limit` bytes, and returns that start's length. The limit counts what is shown, not what came,
// since an escape is up to six times as long as the bytes it stands for.
std::size_t append_escaped(std::string& out, std::string_view text, std::size_t limit) {
  std::size_t run_start = 0;  // start of the pending bytes copied unchanged
  std::size_t at = 0;
  std::size_t used = 0;
  const auto flush = [&] {
    if (at > run_start) out.append(text.data() + run_start, at - run_start);
  };
  std::string escape;
  while (at < text.size()) {
    if (is_plain_ascii(static_cast<unsigned char>(text[at]))) {
      if (used + 1 > limit) break;
      ++used;
      ++at;
      continue;
    }
    const Decoded d = decode(text, at);
    if (d.valid && !unicode::is_non_printable(d.code_point)) {
      if (used + d.length > limit) break;
      used += d.length;
      at += d.length;
      continue;
    }
    escape.clear();
    if (d.valid) {
      append_code_point_escape(escape, d.code_point);
    } else {
      append_byte_escape(escape, static_cast<unsigned char>(d.code_point));
    }
    if (used + escape.size() > limit) break;
    used += escape.size();
    flush();
    out += escape;
    at += d.length;
    run_start = at;
  }
  flush();
  return at;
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
    if (is_plain_ascii(static_cast<unsigned char>(text[at]))) {
      ++at;
      continue;
    }
    const Decoded d = decode(text, at);
    if (!d.valid || unicode::is_non_printable(d.code_point)) return false;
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
