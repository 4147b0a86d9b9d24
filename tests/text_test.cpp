// The text module: UTF-8 decoding and validation, what messages show, JSON strings and XML text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/text/escape.h"
#include "ivrel/text/json.h"
#include "ivrel/text/utf8.h"
#include "ivrel/text/xml.h"

namespace {

struct DecodeCase {
  std::string_view bytes;
  char32_t code_point;
  int length;
  bool valid;
};

// Boundaries of the well-formed byte sequence table, and the ways to miss them.
constexpr DecodeCase kDecodes[] = {
    {"A", U'A', 1, true},
    {"\x7f", 0x7F, 1, true},
    {"\xc2\x80", 0x80, 2, true},
    {"\xdf\xbf", 0x7FF, 2, true},
    {"\xe0\xa0\x80", 0x800, 3, true},
    {"\xed\x9f\xbf", 0xD7FF, 3, true},
    {"\xee\x80\x80", 0xE000, 3, true},
    {"\xef\xbf\xbf", 0xFFFF, 3, true},
    {"\xf0\x90\x80\x80", 0x10000, 4, true},
    {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},
    {"\x80", 0x80, 1, false},              // a lone continuation byte
    {"\xc0\xaf", 0xC0, 1, false},          // overlong '/'
    {"\xc1\xbf", 0xC1, 1, false},          // overlong
    {"\xe0\x9f\xbf", 0xE0, 1, false},      // overlong three-byte form
    {"\xed\xa0\x80", 0xED, 1, false},      // a surrogate
    {"\xf0\x8f\xbf\xbf", 0xF0, 1, false},  // overlong four-byte form
    {"\xf4\x90\x80\x80", 0xF4, 1, false},  // past U+10FFFF
    {"\xf5\x80\x80\x80", 0xF5, 1, false},
    {"\xff", 0xFF, 1, false},
    {"\xc3", 0xC3, 1, false},              // cut short at the end
    {"\xe2\x82", 0xE2, 1, false},
    {"\xe2\x28\xa1", 0xE2, 1, false},      // a continuation byte missing
};

TEST(Utf8, DecodeFollowsTheWellFormedTable) {
  for (const DecodeCase& c : kDecodes) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const text::Decoded d = text::decode(c.bytes, 0);
    EXPECT_EQ(d.code_point, c.code_point);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.valid, c.valid);
    EXPECT_EQ(text::is_valid_utf8(c.bytes), c.valid && static_cast<std::size_t>(c.length) == c.bytes.size());
  }
}

TEST(Utf8, DecodeNeverReadsPastTheView) {
  // The view ends inside a sequence although the bytes after it would complete it.
  constexpr std::string_view whole = "ab\xe2\x82\xac";
  EXPECT_FALSE(text::decode(whole.substr(0, 4), 2).valid);
  EXPECT_TRUE(text::decode(whole, 2).valid);
}

TEST(Utf8, ValidationFindsABadByteAfterLongAsciiRuns) {
  // The ASCII fast path reads eight bytes at a time: a bad byte at any offset must still be found.
  for (std::size_t at = 0; at < 40; ++at) {
    std::string s(40, 'a');
    s[at] = '\xff';
    EXPECT_FALSE(text::is_valid_utf8(s)) << at;
    s[at] = 'a';
    s.insert(at, "\xe2\x82\xac");
    EXPECT_TRUE(text::is_valid_utf8(s)) << at;
  }
  EXPECT_TRUE(text::is_valid_utf8(""));
}

TEST(Utf8, EncodingRoundTripsEveryScalarValue) {
  std::string s;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    s.clear();
    text::append_utf8(s, cp);
    const text::Decoded d = text::decode(s, 0);
    ASSERT_TRUE(d.valid && d.code_point == cp && d.length == s.size()) << std::hex << static_cast<unsigned>(cp);
  }
  s.clear();
  text::append_utf8(s, 0xD800);  // carried through on purpose, and refused
  EXPECT_EQ(s, "\xed\xa0\x80");
  EXPECT_FALSE(text::is_valid_utf8(s));
}

struct ShownCase {
  std::string_view input;
  std::string_view shown;
};

constexpr ShownCase kShown[] = {
    {"plain words, 'quotes' and \\ stay", "plain words, 'quotes' and \\ stay"},
    {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
    {"", ""},
    {"\x1b[2J\x1b[HPASSED", "\\u{1b}[2J\\u{1b}[HPASSED"},
    {"tab\there\nnew", "tab\\u{9}here\\u{a}new"},
    {std::string_view("nul\0x", 5), "nul\\u{0}x"},
    {"\x7f", "\\u{7f}"},
    {"\xc2\x9b" "31m", "\\u{9b}31m"},              // C1 control sequence introducer
    {"\xc2\xa0", "\\u{a0}"},                       // a space that is not U+0020
    {"\xe2\x80\xae" "txt.exe", "\\u{202e}txt.exe"},  // right-to-left override
    {"\xe2\x80\xa8\xe2\x80\xa9", "\\u{2028}\\u{2029}"},
    {"\xef\xbb\xbf" "bom", "\\u{feff}bom"},
    {"\xee\x80\x80", "\\u{e000}"},                 // private use
    {"\xf3\xa0\x80\x81", "\\u{e0001}"},            // tag character
    {"-\xff", "-\\xff"},
    {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // an encoded surrogate is three bad bytes
    {"\xe2\x82", "\\xe2\\x82"},
};

TEST(Escape, MessagesShowUnsafeCharactersEscaped) {
  for (const ShownCase& c : kShown) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    EXPECT_EQ(text::shown(c.input), c.shown);
    EXPECT_EQ(text::quoted(c.input), std::string("'").append(c.shown).append("'"));
    EXPECT_EQ(text::is_shown_unchanged(c.input), c.input == c.shown);
  }
}

TEST(Escape, AppendingKeepsWhatWasThere) {
  std::string out = "was ";
  text::append_shown(out, "\x1b");
  text::append_quoted(out, "x");
  EXPECT_EQ(out, "was \\u{1b}'x'");
}

std::string repeated(std::string_view piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Joined by appending: g++ 12 warns falsely about `"literal" + std::string` once inlined deeply.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out += part;
  return out;
}

struct CutCase {
  const char* description;
  std::string input;
  std::string shown_part;  // what is shown of the input, escaped
  std::size_t left_out;    // bytes of the input not shown
};

// The limit holds for what a message shows, so that escapes cannot make a cut text several times longer.
TEST(Escape, LongTextsAreCutWhereTheirEscapedFormReachesTheLimit) {
  const std::string a255(255, 'a');
  const std::vector<CutCase> cases{
      {"empty", "", "", 0},
      {"printable, at the limit", std::string(256, 'a'), std::string(256, 'a'), 0},
      {"printable, one past", std::string(257, 'a'), std::string(256, 'a'), 1},
      {"a long word", std::string(128 * 1024, 'x'), std::string(256, 'x'), 130816},
      {"a character is not split", joined({a255, "\xC3\xA9"}), a255, 2},
      {"an escape that ends at the limit", joined({std::string(250, 'a'), "\x1B"}),
       joined({std::string(250, 'a'), "\\u{1b}"}), 0},
      {"an escape that does not fit", joined({std::string(251, 'a'), "\x1B", "b"}), std::string(251, 'a'), 2},
      {"controls", std::string(100, '\x1B'), repeated("\\u{1b}", 42), 58},
      {"invalid bytes", std::string(std::size_t{1} << 20, '\xFF'), repeated("\\xff", 64), (std::size_t{1} << 20) - 64},
      {"C1 controls", repeated("\xC2\x9B", 100), repeated("\\u{9b}", 42), 116},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.description);
    const std::string note =
        c.left_out == 0 ? ""
                        : joined({"... (", std::to_string(c.left_out), c.left_out == 1 ? " byte" : " bytes", " left out)"});
    EXPECT_EQ(text::shown(c.input), joined({c.shown_part, note}));
    EXPECT_EQ(text::quoted(c.input), joined({"'", c.shown_part, "'", note}));
    EXPECT_EQ(text::is_shown_unchanged(c.input), c.left_out == 0 && c.input == c.shown_part);
    EXPECT_LE(c.shown_part.size(), text::shown_limit);
  }
}

TEST(Escape, CodePointAndByteEscapes) {
  std::string out;
  text::append_code_point_escape(out, 0);
  text::append_code_point_escape(out, 0x10FFFF);
  text::append_byte_escape(out, 0x0A);
  EXPECT_EQ(out, "\\u{0}\\u{10ffff}\\x0a");
}

struct JsonCase {
  std::string_view input;
  std::string_view json;
};

constexpr JsonCase kJson[] = {
    {"", R"("")"},
    {"plain 'words' / stay", R"("plain 'words' / stay")"},
    {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
    {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
    {std::string_view("nul\0x", 5), R"("nul\u0000x")"},
    {"\x01\x0b\x1b[2J\x1f", R"("\u0001\u000b\u001b[2J\u001f")"},
    {"\x7f", R"("\u007f")"},
    {" ~", R"(" ~")"},
    // Well-formed characters pass as they are, controls and separators beyond ASCII included: JSON allows them.
    {"caf\xc3\xa9 \xf0\x9f\x98\x80 \xc2\x9b \xe2\x80\xa8", "\"caf\xc3\xa9 \xf0\x9f\x98\x80 \xc2\x9b \xe2\x80\xa8\""},
    {"-\xff-", "\"-\xef\xbf\xbd-\""},
    {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // an encoded surrogate is three bad bytes
    {"end\xe2\x82", "\"end\xef\xbf\xbd\xef\xbf\xbd\""},
    {"\xc0\xaf\"", "\"\xef\xbf\xbd\xef\xbf\xbd\\\"\""},
};

TEST(Json, StringsAreEscapedAndMadeUtf8) {
  for (const JsonCase& c : kJson) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    EXPECT_EQ(text::json_string(c.input), c.json);
  }
  std::string out = "{ \"name\": ";
  text::append_json_string(out, "a\n");
  EXPECT_EQ(out, R"({ "name": "a\n")");
}

// Whatever the bytes, the result is one line of well-formed UTF-8 whose only quotes are escaped or its ends.
TEST(Json, EveryPairOfBytesGivesAValidSingleLineString) {
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      const char bytes[] = {static_cast<char>(first), static_cast<char>(second)};
      const std::string json = text::json_string(std::string_view(bytes, sizeof bytes));
      ASSERT_TRUE(text::is_valid_utf8(json)) << first << ' ' << second;
      ASSERT_GE(json.size(), 4u);
      ASSERT_EQ(json.front(), '"');
      ASSERT_EQ(json.back(), '"');
      bool escaped = false;
      for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        ASSERT_FALSE(byte < 0x20 || byte == 0x7F) << first << ' ' << second;
        ASSERT_TRUE(escaped || byte != '"') << first << ' ' << second;
        escaped = !escaped && byte == '\\';
      }
      ASSERT_FALSE(escaped) << first << ' ' << second;
    }
  }
}

struct XmlCase {
  std::string_view input;
  std::string_view escaped;
  std::string_view cdata;
};

const XmlCase kXml[] = {
    {"", "", "<![CDATA[]]>"},
    {"a < b && c > \"d\" 'e'", "a &lt; b &amp;&amp; c &gt; &quot;d&quot; &apos;e&apos;",
     "<![CDATA[a < b && c > \"d\" 'e']]>"},
    // Attribute normalisation would turn these into spaces; a CDATA reader turns a carriage return into a line feed.
    {"1\t2\n3\r4", "1&#9;2&#10;3&#13;4", "<![CDATA[1\t2\n3]]>&#13;<![CDATA[4]]>"},
    {"x]]>y", "x]]&gt;y", "<![CDATA[x]]]]><![CDATA[>y]]>"},
    {"]]]>]>]]", "]]]&gt;]&gt;]]", "<![CDATA[]]]]]><![CDATA[>]>]]]]>"},
    {"\x1b[31mred\x1b[0m", "\\u{1b}[31mred\\u{1b}[0m", "<![CDATA[\\u{1b}[31mred\\u{1b}[0m]]>"},
    {std::string_view("nul\0\x08\x0b\x0c\x1f", 8), "nul\\u{0}\\u{8}\\u{b}\\u{c}\\u{1f}",
     "<![CDATA[nul\\u{0}\\u{8}\\u{b}\\u{c}\\u{1f}]]>"},
    {"\xef\xbf\xbe\xef\xbf\xbf\xef\xbf\xbd", "\\u{fffe}\\u{ffff}\xef\xbf\xbd",
     "<![CDATA[\\u{fffe}\\u{ffff}\xef\xbf\xbd]]>"},
    // Allowed, if discouraged: DEL, C1 controls, separators.
    {"\x7f\xc2\x85\xe2\x80\xa8", "\x7f\xc2\x85\xe2\x80\xa8", "<![CDATA[\x7f\xc2\x85\xe2\x80\xa8]]>"},
    {"-\xff-\xed\xa0\x80", "-\xef\xbf\xbd-\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
     "<![CDATA[-\xef\xbf\xbd-\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd]]>"},
};

TEST(Xml, TextIsEscapedAndKeptWellFormed) {
  for (const XmlCase& c : kXml) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    std::string escaped = "<";
    text::append_xml_escaped(escaped, c.input);
    EXPECT_EQ(escaped.substr(1), c.escaped);
    std::string cdata = "<";
    text::append_xml_cdata(cdata, c.input);
    EXPECT_EQ(cdata.substr(1), c.cdata);
  }
}

// What an XML reader makes of a run of CDATA sections and character references.
std::string read_cdata(std::string_view xml) {
  std::string text;
  constexpr std::string_view open = "<![CDATA[";
  while (!xml.empty()) {
    if (xml.substr(0, open.size()) == open) {
      const std::size_t end = xml.find("]]>");
      if (end == std::string_view::npos) {
        ADD_FAILURE() << "unterminated section";
        return text;
      }
      text += xml.substr(open.size(), end - open.size());
      xml.remove_prefix(end + 3);
    } else if (xml.substr(0, 5) == "&#13;") {
      text += '\r';
      xml.remove_prefix(5);
    } else {
      ADD_FAILURE() << "unexpected text between sections: " << xml;
      return text;
    }
  }
  return text;
}

// Every text over the characters that interact gives back the same text.
TEST(Xml, CdataSectionsReadBackAsTheText) {
  constexpr std::string_view alphabet = "]>\rab";
  for (unsigned long code = 0; code < 5 * 5 * 5 * 5 * 5 * 5; ++code) {
    std::string input;
    for (unsigned long rest = code; input.size() < 6; rest /= 5) {
      input += alphabet[rest % 5];
    }
    std::string cdata;
    text::append_xml_cdata(cdata, input);
    ASSERT_EQ(read_cdata(cdata), input) << cdata;
  }
}

}  // namespace
