/*
 * Runs a table of texts through `text::shown` and `text::quoted` and compares both with the
 * expected escaped part, adding the note on left-out bytes itself. The limit counts escaped
 * characters, while the note counts bytes of the input.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "text/escape.h"

namespace {

std::string repeated(std::string_view piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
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
  // ESC becomes six characters, so 42 of them take 252 and a 43rd would reach 258: 100 - 42 = 58
  // are left out. A C1 control takes two input bytes, so there 200 - 84 = 116 are left out.
  const std::vector<CutCase> cases{
      {"empty", "", "", 0},
      {"printable, at the limit", std::string(256, 'a'), std::string(256, 'a'), 0},
      {"printable, one past", std::string(257, 'a'), std::string(256, 'a'), 1},
      {"a character is not split", a255 + "\xC3\xA9", a255, 2},
      {"an escape that ends at the limit", std::string(250, 'a') + "\x1B", std::string(250, 'a') + "\\u{1b}", 0},
      {"an escape that does not fit", std::string(251, 'a') + "\x1B" + "b", std::string(251, 'a'), 2},
      {"controls", std::string(100, '\x1B'), repeated("\\u{1b}", 42), 58},
      {"invalid bytes", std::string(std::size_t{1} << 20, '\xFF'), repeated("\\xff", 64), (std::size_t{1} << 20) - 64},
      {"C1 controls", repeated("\xC2\x9B", 100), repeated("\\u{9b}", 42), 116},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.description);
    const std::string note = c.left_out == 0 ? ""
                             : "... (" + std::to_string(c.left_out) + (c.left_out == 1 ? " byte" : " bytes") +
                                   " left out)";
    EXPECT_EQ(text::shown(c.input), c.shown_part + note);
    // The note stands outside the quotes, so it cannot be taken for part of the input.
    EXPECT_EQ(text::quoted(c.input), "'" + c.shown_part + "'" + note);
    EXPECT_LE(c.shown_part.size(), text::shown_limit);
  }
}

}  // namespace
