// UTF-16 command lines and UTF-8 output conversions (the Windows paths use
// them; the conversions themselves are plain code, tested everywhere).
#include <gtest/gtest.h>

#include <string>

#include "ivrel/platform/console.h"

namespace {

struct Utf16Case {
  const char* what;
  std::u16string wide;
  std::string utf8;
};

TEST(PlatformConversion, Utf16ToUtf8) {
  const Utf16Case cases[] = {
      {"ascii", u"ring target", "ring target"},
      {"two bytes", u"\u00e9", "\xc3\xa9"},
      {"three bytes", u"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
      {"surrogate pair", u"\U0001F600", "\xf0\x9f\x98\x80"},
      {"embedded NUL", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      // Unpaired surrogates keep their three-byte forms: bytes no UTF-8 validator accepts.
      {"lone high surrogate", std::u16string(1, char16_t{0xD83D}), "\xed\xa0\xbd"},
      {"lone low surrogate", std::u16string(1, char16_t{0xDE00}), "\xed\xb8\x80"},
      {"high then ascii", std::u16string{char16_t{0xD83D}, u'x'}, "\xed\xa0\xbdx"},
      {"reversed pair", std::u16string{char16_t{0xDE00}, char16_t{0xD83D}},
       "\xed\xb8\x80\xed\xa0\xbd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::to_utf8(c.wide), c.utf8);
  }
}

TEST(PlatformConversion, Utf8ToUtf16) {
  const Utf16Case cases[] = {
      {"ascii", u"Ring { target: \"t\" }\n", "Ring { target: \"t\" }\n"},
      {"non-ascii", u"\u00e9\u65e5\U0001F600", "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80"},
      {"invalid byte", u"a\uFFFDb", "a\xff" "b"},
      {"truncated sequence", u"\uFFFD\uFFFD", "\xe6\x97"},
      {"overlong", u"\uFFFD\uFFFD", "\xc0\x80"},
      {"encoded surrogate", u"\uFFFD\uFFFD\uFFFD", "\xed\xa0\xbd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::to_utf16(c.utf8), c.wide);
  }
}

}  // namespace
