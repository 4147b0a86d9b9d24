#include "ivrel/text/json.h"

#include "ivrel/text/utf8.h"

namespace text {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";
constexpr std::string_view replacement = "\xef\xbf\xbd";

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
  std::size_t run_start = 0;  // start of the pending bytes copied unchanged
  std::size_t at = 0;
  const auto flush = [&] {
    if (at > run_start) out.append(text.data() + run_start, at - run_start);
  };
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      const Decoded d = decode(text, at);
      if (!d.valid) {
        flush();
        out += replacement;
        run_start = at + d.length;
      }
      at += d.length;
      continue;
    }
    if (const std::string_view escape = short_escape(byte); !escape.empty()) {
      flush();
      out += escape;
      run_start = ++at;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      flush();
      const char escape[] = {'\\', 'u', '0', '0', hex_digits[byte >> 4], hex_digits[byte & 0xF]};
      out.append(escape, sizeof escape);
      run_start = ++at;
      continue;
    }
    ++at;
  }
  flush();
  out += '"';
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

}  // namespace text
