#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "ivrel/cli/debug_text.h"
#include "ivrel/text/unicode.h"

#if HAVE_ICU
#include <unicode/uchar.h>
#include <unicode/uversion.h>
#endif

namespace {

using text::unicode::is_grapheme_extend;
using text::unicode::is_non_printable;

constexpr char32_t max_code_point = 0x10FFFF;

std::string code_point_name(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

std::string utf8(char32_t cp) {
  std::string s;
  const auto byte = [&s](char32_t bits) { s += static_cast<char>(bits); };
  if (cp < 0x80) {
    byte(cp);
  } else if (cp < 0x800) {
    byte(0xC0 | (cp >> 6));
    byte(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    byte(0xE0 | (cp >> 12));
    byte(0x80 | ((cp >> 6) & 0x3F));
    byte(0x80 | (cp & 0x3F));
  } else {
    byte(0xF0 | (cp >> 18));
    byte(0x80 | ((cp >> 12) & 0x3F));
    byte(0x80 | ((cp >> 6) & 0x3F));
    byte(0x80 | (cp & 0x3F));
  }
  return s;
}

struct QuoteCase {
  std::string_view input;
  std::string_view expected;
};

TEST(Quoted, EscapesAsDocumented) {
  using namespace std::string_view_literals;
  const QuoteCase cases[] = {
      // Characters with a short escape.
      {"\"", R"("\"")"},
      {"\\", R"("\\")"},
      {"\t", R"("\t")"},
      {"\r", R"("\r")"},
      {"\n", R"("\n")"},
      {"\0"sv, R"("\0")"},
      {"a\tb\"c\\d", R"("a\tb\"c\\d")"},
      // Non-printable and combining characters by code point.
      {"\x01", R"("\u{1}")"},
      {"\x7F", R"("\u{7f}")"},
      {"e\xCC\x81", R"("e\u{301}")"},           // U+0301 COMBINING ACUTE ACCENT
      {"a\xE2\x80\x8Bz", R"("a\u{200b}z")"},    // U+200B ZERO WIDTH SPACE
      {"\xC2\xA0", R"("\u{a0}")"},              // U+00A0 NO-BREAK SPACE
      {"\xEE\x80\x80", R"("\u{e000}")"},        // private use
      {"\xCD\xB8", R"("\u{378}")"},             // unassigned
      {"\U0001FAEB", R"("\u{1faeb}")"},          // unassigned in 17.0, beside new emoji
      {"\U0003347A", R"("\u{3347a}")"},          // unassigned in 17.0, just past CJK extension J
      {"\u0C95\u0CC0", "\"\u0C95\\u{cc0}\""},    // KANNADA VOWEL SIGN II: Grapheme_Extend since 16.0
      {"\xE2\x80\xA8", R"("\u{2028}")"},        // LINE SEPARATOR
      {"\xEF\xBB\xBF", R"("\u{feff}")"},        // BYTE ORDER MARK (Cf)
      {"\xEF\xBF\xBF", R"("\u{ffff}")"},        // noncharacter
      {"\xF4\x8F\xBF\xBF", R"("\u{10ffff}")"},  // last code point
      // Printed as themselves.
      {"", R"("")"},
      {"it's plain ASCII", R"("it's plain ASCII")"},
      {"café", "\"café\""},
      {"日本", "\"日本\""},
      {"😀", "\"😀\""},
      {"\xF0\x9F\x8F\xBB", "\"\xF0\x9F\x8F\xBB\""},  // U+1F3FB, Sk
      {"\U0001FAE9", "\"\U0001FAE9\""},  // U+1FAE9 FACE WITH BAGS UNDER EYES, new in 16.0
      {"\U0001CC00", "\"\U0001CC00\""},  // new in 16.0
      {"\U0001FAEA", "\"\U0001FAEA\""},  // new in 17.0
      {"\U00010940", "\"\U00010940\""},  // Sidetic, new in 17.0
      {"\U000323B0", "\"\U000323B0\""},  // CJK extension J, new in 17.0
      // Invalid UTF-8, byte by byte.
      {"\x80", R"("\x80")"},  // lone continuation
      {"\xFF", R"("\xff")"},
      {"a\xE2\x82", R"("a\xe2\x82")"},                                 // truncated at end
      {"\xE2\x82z", R"("\xe2\x82z")"},                                 // truncated before ASCII
      {std::string_view("\xF0\x9F\x98\x80", 3), R"("\xf0\x9f\x98")"},  // the view ends mid-sequence
      {"\xE2\xC3\xA9", "\"\\xe2\xC3\xA9\""},                           // truncated before a valid sequence
      {"\xC0\x80", R"("\xc0\x80")"},                                   // overlong NUL
      {"\xE0\x9F\xBF", R"("\xe0\x9f\xbf")"},                           // overlong U+07FF
      {"\xF0\x8F\xBF\xBF", R"("\xf0\x8f\xbf\xbf")"},                   // overlong U+FFFF
      {"\xED\xA0\x80", R"("\xed\xa0\x80")"},                           // surrogate U+D800
      {"\xED\xBF\xBF", R"("\xed\xbf\xbf")"},                           // surrogate U+DFFF
      {"\xF4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},                   // U+110000
      {"\xF5\x80\x80\x80", R"("\xf5\x80\x80\x80")"},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "expected " << c.expected);
    EXPECT_EQ(cli::quoted(c.input), c.expected);
  }
}

TEST(Quoted, AppendKeepsExistingContent) {
  std::string out = "name=";
  cli::append_quoted(out, "a\nb");
  cli::append_quoted(out, "");
  EXPECT_EQ(out, R"(name="a\nb""")");
}

// Every scalar value, encoded alone, must come out either as itself or as the
// escape its properties call for; this covers every decoder length boundary.
TEST(Quoted, EachScalarValueFollowsItsProperties) {
  std::string report;
  std::size_t mismatch_count = 0;
  for (char32_t cp = 0; cp <= max_code_point; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string expected;
    switch (cp) {
      case U'"':
        expected = R"("\"")";
        break;
      case U'\\':
        expected = R"("\\")";
        break;
      case U'\t':
        expected = R"("\t")";
        break;
      case U'\r':
        expected = R"("\r")";
        break;
      case U'\n':
        expected = R"("\n")";
        break;
      case U'\0':
        expected = R"("\0")";
        break;
      default:
        if (is_non_printable(cp) || is_grapheme_extend(cp)) {
          char buffer[16];
          std::snprintf(buffer, sizeof buffer, "\"\\u{%x}\"", static_cast<unsigned>(cp));
          expected = buffer;
        } else {
          expected = '"' + utf8(cp) + '"';
        }
    }
    // Qualified: ADL on std::string would pick std::quoted.
    const std::string actual = cli::quoted(utf8(cp));
    if (actual != expected && ++mismatch_count <= 10) {
      report += "\n  " + code_point_name(cp) + ": " + actual + " instead of " + expected;
    }
  }
  EXPECT_EQ(mismatch_count, 0u) << report;
}

TEST(UnicodeTables, ValuesBeyondTheCodeSpaceAreNonPrintable) {
  EXPECT_TRUE(is_non_printable(max_code_point + 1));
  EXPECT_TRUE(is_non_printable(0xFFFFFFFF));
  EXPECT_FALSE(is_grapheme_extend(max_code_point + 1));
}

#if HAVE_ICU

std::string major_minor(std::string_view version) {
  return std::string(version.substr(0, version.find('.', version.find('.') + 1)));
}

std::string runtime_icu_unicode_version() {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  char text[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(version, text);
  return major_minor(text);
}

// Empty when ICU implements the Unicode version the tables were generated
// from; the comparison is meaningless otherwise. Updates (x.y.z) never change
// the properties compared here.
std::string icu_version_mismatch() {
  const std::string icu = runtime_icu_unicode_version();
  const std::string ours = major_minor(text::unicode::ucd_version);
  if (icu == ours) return {};
  return "ICU implements Unicode " + icu + ", the tables are Unicode " + ours;
}

TEST(UnicodeTablesVsIcu, IcuImplementsTheTableVersion) {
  // Headers and library from different ICU releases would make the check below unreliable.
  EXPECT_EQ(runtime_icu_unicode_version(), major_minor(U_UNICODE_VERSION));
  if (const std::string why = icu_version_mismatch(); !why.empty()) GTEST_SKIP() << why;
}

template <typename Ours, typename Theirs>
void expect_same_everywhere(Ours ours, Theirs theirs) {
  std::string report;
  std::size_t mismatch_count = 0;
  for (char32_t cp = 0; cp <= max_code_point; ++cp) {
    const bool a = ours(cp);
    const bool b = theirs(static_cast<UChar32>(cp));
    if (a != b && ++mismatch_count <= 10) {
      report += "\n  " + code_point_name(cp) + ": ours " + (a ? "true" : "false") + ", ICU " + (b ? "true" : "false");
    }
  }
  EXPECT_EQ(mismatch_count, 0u) << report;
}

TEST(UnicodeTablesVsIcu, NonPrintable) {
  if (const std::string why = icu_version_mismatch(); !why.empty()) GTEST_SKIP() << why;
  expect_same_everywhere(is_non_printable, [](UChar32 c) {
    switch (u_charType(c)) {
      case U_CONTROL_CHAR:
      case U_FORMAT_CHAR:
      case U_SURROGATE:
      case U_PRIVATE_USE_CHAR:
      case U_UNASSIGNED:
      case U_LINE_SEPARATOR:
      case U_PARAGRAPH_SEPARATOR:
        return true;
      case U_SPACE_SEPARATOR:
        return c != U' ';
      default:
        return false;
    }
  });
}

TEST(UnicodeTablesVsIcu, GraphemeExtend) {
  if (const std::string why = icu_version_mismatch(); !why.empty()) GTEST_SKIP() << why;
  expect_same_everywhere(is_grapheme_extend,
                         [](UChar32 c) { return u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) != 0; });
}

#endif  // HAVE_ICU

}  // namespace
