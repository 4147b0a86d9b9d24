/*
 * Checks whole texts for well-formed UTF-8 and encodes single code points. The check skips ASCII
 * in blocks and leaves everything else to decode, while the encoder picks one to four bytes by the
 * size of the code point.
 */
#include "ivrel/text/utf8.h"

#include <cstring>

namespace text {

bool is_valid_utf8(std::string_view text) noexcept {
  std::size_t at = 0;
  while (at < text.size()) {
    // Most text is ASCII: skip it eight bytes at a time.
    while (text.size() - at >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, text.data() + at, 8);
      // A byte past ASCII has its top bit set, whatever the byte order of the chunk.
      if (chunk & 0x8080808080808080ULL) break;
      at += 8;
    }
    // The skip may have reached the end, where decode must not be called.
    if (at == text.size()) break;
    const Decoded d = decode(text, at);
    if (!d.valid) return false;
    at += d.length;
  }
  return true;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+00E9 becomes 0xC3 0xA9.
    const char bytes[] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(bytes, sizeof bytes);
  } else if (cp < 0x10000) {
    const char bytes[] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(bytes, sizeof bytes);
  } else {
    const char bytes[] = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                          static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(bytes, sizeof bytes);
  }
}

}  // namespace text
