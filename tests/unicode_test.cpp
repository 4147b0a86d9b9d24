#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cli/debug_text.h"
#include "ivrel/text/unicode.h"
#include "ivrel/text/utf8.h"

#if HAVE_ICU
#include <unicode/uchar.h>
#include <unicode/uversion.h>
#endif

namespace {

using text::unicode::is_grapheme_extend;
using text::unicode::is_non_printable;

constexpr char32_t max_code_point = 0x10FFFF;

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

TEST(UnicodeTables, ValuesBeyondTheCodeSpaceAreNonPrintable) {
  EXPECT_TRUE(is_non_printable(max_code_point + 1));
  EXPECT_TRUE(is_non_printable(0xFFFFFFFF));
  EXPECT_FALSE(is_grapheme_extend(max_code_point + 1));
  EXPECT_FALSE(text::unicode::is_wide(max_code_point + 1));
}

// The columns a terminal gives a text: wide characters two, marks that extend the one before none, what
// cannot be printed and escape sequences none, bytes that are no UTF-8 one each.
TEST(DisplayWidth, CountsColumnsAsATerminalShowsThem) {
  struct Case {
    std::string_view text;
    std::size_t columns;
  };
  constexpr Case cases[] = {
      {"", 0},
      {"plain words", 11},
      {"\xE6\x97\xA5\xE6\x9C\xAC", 4},              // two CJK ideographs
      {"e\xCC\x81", 1},                              // e and a combining acute accent
      {"\xF0\x9F\x98\x80 ok", 5},                     // an emoji, wide, then a space and two letters
      {"\xEF\xBC\xA1", 2},                            // a fullwidth A
      {"\x1b[1;32mgreen\x1b[0m", 5},                   // colour sequences around a word
      {"a\tb\x7f", 2},                                 // controls take no column
      {"\xFF\xFE", 2},                                 // bytes that are no UTF-8
      {"\xE2\x80\x8B", 0},                            // a zero-width space, a format character
      {"10\xC2\xA0MB", 5},                             // a no-break space, a space like any other
      {"\xE2\x80\x83|\xE2\x80\xAF|\xE3\x80\x80", 6},  // an em space, a narrow no-break one, an ideographic one
      {"\xEE\x80\x80", 1},                            // a private use character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string{c.text});
    EXPECT_EQ(text::unicode::display_width(c.text), c.columns);
  }
}

#if HAVE_ICU

std::string code_point_name(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

// What a sweep over the code points found amiss: how many, and the first ten, named.
class Mismatches {
 public:
  void add(char32_t cp, const std::string& what) {
    if (++count_ <= 10) report_ += "\n  " + code_point_name(cp) + ": " + what;
  }
  [[nodiscard]] std::size_t count() const { return count_; }
  [[nodiscard]] const std::string& report() const { return report_; }

 private:
  std::size_t count_ = 0;
  std::string report_;
};

struct UnicodeVersion {
  int major;
  int minor;
  auto operator<=>(const UnicodeVersion&) const = default;
};

std::string to_string(UnicodeVersion v) { return std::to_string(v.major) + "." + std::to_string(v.minor); }

UnicodeVersion parse_version(std::string_view text) {
  UnicodeVersion v{-1, -1};
  std::sscanf(std::string(text).c_str(), "%d.%d", &v.major, &v.minor);
  return v;
}

UnicodeVersion icu_unicode_version() {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  return {version[0], version[1]};
}

// Updates (x.y.z) never change the properties compared here.
const UnicodeVersion our_version = parse_version(text::unicode::ucd_version);

bool icu_non_printable(UChar32 c) {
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
}

bool icu_grapheme_extend(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) != 0; }

// Assigned code points whose Grapheme_Extend value changed after 15.0, when
// the spacing marks that join Indic conjuncts became extenders (and U+1171E
// stopped being one). An older ICU must report the old value for these.
struct PropertyChange {
  UnicodeVersion since;
  char32_t cp;
};
constexpr PropertyChange grapheme_extend_changes[] = {
    {{16, 0}, 0x0CC0},  {{16, 0}, 0x0CC7},  {{16, 0}, 0x0CC8},  {{16, 0}, 0x0CCA},  {{16, 0}, 0x0CCB},
    {{16, 0}, 0x1715},  {{16, 0}, 0x1734},  {{16, 0}, 0x1B3B},  {{16, 0}, 0x1B3D},  {{16, 0}, 0x1B43},
    {{16, 0}, 0x1B44},  {{16, 0}, 0x1BAA},  {{16, 0}, 0x1BF2},  {{16, 0}, 0x1BF3},  {{16, 0}, 0xA953},
    {{16, 0}, 0xA9C0},  {{16, 0}, 0x111C0}, {{16, 0}, 0x11235}, {{16, 0}, 0x1134D}, {{16, 0}, 0x116B6},
    {{16, 0}, 0x1171E}, {{16, 0}, 0x1193D}, {{16, 0}, 0x11F41}, {{16, 0}, 0x16FF0}, {{16, 0}, 0x16FF1},
    {{16, 0}, 0x1D166}, {{16, 0}, 0x1D16D},
};

bool grapheme_extend_changed_since_icu(char32_t cp) {
  const UnicodeVersion icu = icu_unicode_version();
  for (const PropertyChange& c : grapheme_extend_changes) {
    if (c.cp == cp && icu < c.since && c.since <= our_version) return true;
  }
  return false;
}

// Code points that ICU, implementing an older Unicode, reports as unassigned
// while the tables give them a property no unassigned code point has (printed
// as themselves, or extending a grapheme). Nothing can be compared there.
const std::vector<bool>& assigned_after_icu() {
  static const std::vector<bool> newer = [] {
    std::vector<bool> v(max_code_point + 1, false);
    for (char32_t cp = 0; cp <= max_code_point; ++cp) {
      v[cp] = u_charType(static_cast<UChar32>(cp)) == U_UNASSIGNED &&
              (!is_non_printable(cp) || is_grapheme_extend(cp));
    }
    return v;
  }();
  return newer;
}

std::string newer_ranges(std::size_t& count) {
  const std::vector<bool>& newer = assigned_after_icu();
  std::string ranges;
  count = 0;
  for (char32_t cp = 0; cp <= max_code_point; ++cp) {
    if (!newer[cp]) continue;
    char32_t last = cp;
    while (last < max_code_point && newer[last + 1]) ++last;
    count += last - cp + 1;
    ranges += (ranges.empty() ? "" : " ") + code_point_name(cp);
    if (last != cp) ranges += ".." + code_point_name(last);
    cp = last;
  }
  return ranges;
}

TEST(UnicodeTablesVsIcu, IcuIsNotNewerThanTheTables) {
  // Headers and library from different ICU releases would make the checks below unreliable.
  EXPECT_EQ(to_string(icu_unicode_version()), to_string(parse_version(U_UNICODE_VERSION)));
  ASSERT_GE(our_version.major, 15);
  // A newer ICU assigns code points the tables call unassigned: regenerate them.
  EXPECT_LE(icu_unicode_version(), our_version)
      << "ICU implements Unicode " << to_string(icu_unicode_version()) << ", the tables are "
      << to_string(our_version);
}

TEST(UnicodeTablesVsIcu, SkipsOnlyWhatIcuHasNotAssignedYet) {
  std::size_t count = 0;
  const std::string ranges = newer_ranges(count);
  RecordProperty("icu_unicode_version", to_string(icu_unicode_version()));
  RecordProperty("skipped_newer_code_points", static_cast<int>(count));
  RecordProperty("skipped_newer_ranges", ranges);
  std::printf("ICU implements Unicode %s, the tables %s: %zu code points assigned since are not compared\n",
              to_string(icu_unicode_version()).c_str(), to_string(our_version).c_str(), count);
  if (icu_unicode_version() == our_version) {
    EXPECT_EQ(count, 0u) << ranges;
  } else {
    // Unicode 16.0 (with 15.1) and 17.0 assigned thousands; finding none would mean the check cannot tell.
    EXPECT_GT(count, 0u);
  }
}

template <typename Ours, typename Theirs, typename Changed>
void expect_same_where_both_assigned(Ours ours, Theirs theirs, Changed changed) {
  const std::vector<bool>& newer = assigned_after_icu();
  Mismatches mismatches;
  for (char32_t cp = 0; cp <= max_code_point; ++cp) {
    if (newer[cp]) continue;
    const bool a = ours(cp);
    const bool b = theirs(static_cast<UChar32>(cp));
    // A known change must show: ours has the new value, ICU the old one.
    if ((a != b) != changed(cp)) {
      mismatches.add(cp, std::string("ours ") + (a ? "true" : "false") + ", ICU " + (b ? "true" : "false") +
                             (changed(cp) ? " (changed since ICU's version)" : ""));
    }
  }
  EXPECT_EQ(mismatches.count(), 0u) << mismatches.report();
}

TEST(UnicodeTablesVsIcu, NonPrintable) {
  if (icu_unicode_version() > our_version) GTEST_SKIP() << "ICU is newer than the tables";
  // No assigned code point moved into or out of the non-printable categories.
  expect_same_where_both_assigned(is_non_printable, icu_non_printable, [](char32_t) { return false; });
}

// East Asian Width W and F: two columns. The tables name each code point's width as EastAsianWidth.txt does,
// reserved blocks that default to W included, as ICU does.
TEST(UnicodeTablesVsIcu, Wide) {
  if (icu_unicode_version() > our_version) GTEST_SKIP() << "ICU is newer than the tables";
  // A code point ICU has not assigned takes the default of a block its version may not know yet: nothing to
  // compare.
  const auto icu_wide = [](UChar32 c) {
    if (u_charType(c) == U_UNASSIGNED) return text::unicode::is_wide(static_cast<char32_t>(c));
    const auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
  };
  // Unicode 16.0 made the Yijing, Tai Xuan Jing and counting-rod symbols wide.
  const auto changed = [](char32_t cp) {
    if (icu_unicode_version() >= UnicodeVersion{16, 0}) return false;
    return (cp >= 0x2630 && cp <= 0x2637) || (cp >= 0x268A && cp <= 0x268F) || (cp >= 0x4DC0 && cp <= 0x4DFF) ||
           (cp >= 0x1D300 && cp <= 0x1D356) || (cp >= 0x1D360 && cp <= 0x1D376);
  };
  expect_same_where_both_assigned(text::unicode::is_wide, icu_wide, changed);
}

TEST(UnicodeTablesVsIcu, GraphemeExtend) {
  if (icu_unicode_version() > our_version) GTEST_SKIP() << "ICU is newer than the tables";
  expect_same_where_both_assigned(is_grapheme_extend, icu_grapheme_extend, grapheme_extend_changed_since_icu);
}

// A space past U+0020 or a private use character, which the escaper spells out, takes a column all the same; the
// other characters it spells out, none, but where their block is wide.
TEST(DisplayWidthVsIcu, WhatCannotBePrintedTakesAColumnOnlyWhereATerminalShowsOne) {
  if (icu_unicode_version() > our_version) GTEST_SKIP() << "ICU is newer than the tables";
  const std::vector<bool>& newer = assigned_after_icu();
  Mismatches mismatches;
  for (char32_t cp = 0x80; cp <= max_code_point; ++cp) {
    const auto c = static_cast<UChar32>(cp);
    if ((cp >= 0xD800 && cp <= 0xDFFF) || newer[cp] || !icu_non_printable(c) || icu_grapheme_extend(c)) continue;
    const auto type = u_charType(c);
    const std::size_t columns = text::unicode::is_wide(cp)                                  ? 2
                                : type == U_SPACE_SEPARATOR || type == U_PRIVATE_USE_CHAR ? 1
                                                                                          : 0;
    std::string input;
    text::append_utf8(input, cp);
    if (const std::size_t width = text::unicode::display_width(input); width != columns) {
      mismatches.add(cp, std::to_string(width) + " columns instead of " + std::to_string(columns));
    }
  }
  EXPECT_EQ(mismatches.count(), 0u) << mismatches.report();
}

// Every scalar value, encoded alone, comes out as itself or as the escape ICU's properties call for; this covers
// every decoder length boundary. Where ICU's Unicode is older than the tables, nothing can be compared.
TEST(QuotedVsIcu, EachScalarValueAsItsPropertiesCallFor) {
  if (icu_unicode_version() > our_version) GTEST_SKIP() << "ICU is newer than the tables";
  const std::vector<bool>& newer = assigned_after_icu();
  Mismatches mismatches;
  for (char32_t cp = 0; cp <= max_code_point; ++cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || newer[cp] || grapheme_extend_changed_since_icu(cp)) continue;
    std::string input;
    text::append_utf8(input, cp);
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
        if (icu_non_printable(static_cast<UChar32>(cp)) || icu_grapheme_extend(static_cast<UChar32>(cp))) {
          char buffer[16];
          std::snprintf(buffer, sizeof buffer, "\"\\u{%x}\"", static_cast<unsigned>(cp));
          expected = buffer;
        } else {
          expected = '"' + input + '"';
        }
    }
    // Qualified: ADL on std::string would pick std::quoted.
    const std::string actual = cli::quoted(input);
    if (actual != expected) mismatches.add(cp, actual + " instead of " + expected);
  }
  EXPECT_EQ(mismatches.count(), 0u) << mismatches.report();
}

#endif  // HAVE_ICU

}  // namespace
