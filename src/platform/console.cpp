/*
 * Converts between UTF-16 and UTF-8, joining and splitting surrogate pairs. Broken input never
 * stops a conversion: a lone surrogate is encoded as it stands, and invalid UTF-8 becomes U+FFFD.
 */
#include "ivrel/platform/console.h"

#include "ivrel/text/utf8.h"

namespace platform {

std::string to_utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra `++i` skips the second half.
      text::append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else {
      text::append_utf8(out, unit);  // a lone surrogate too: invalid UTF-8 on purpose
    }
  }
  return out;
}

std::u16string to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const text::Decoded d = text::decode(utf8, at);
    at += d.length;
    if (!d.valid) {
      out += u'\uFFFD';
    } else if (d.code_point >= 0x10000) {
      // For 0x1F600 the offset is 0xF600: its upper bits 0x3D give D83D, its low ten bits 0x200
      // give DE00.
      out += static_cast<char16_t>(0xD800 + ((d.code_point - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((d.code_point - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(d.code_point);
    }
  }
  return out;
}

}  // namespace platform
