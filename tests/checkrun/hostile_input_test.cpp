// What a user types or the environment holds reaches the runner's messages escaped: it cannot drive the
// terminal, reorder or forge lines, or flood the screen.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ivrel/text/utf8.h"

#include "options/help.h"
#include "options/options.h"
#include "options/thread_count.h"

namespace checkrun::detail {
namespace {

// The refusal of a command line and environment, by the option parser or, after it, the thread count; nullopt
// when both accept them.
std::optional<std::string> refusal(const std::vector<std::string>& words, const Environment& env) {
  // The views borrow from words, which outlives both the parse and the thread count below.
  const std::vector<std::string_view> args(words.begin(), words.end());
  // The parser goes first, so a fault in the command line hides one in the thread count. A case
  // about CHECKRUN_TEST_THREADS therefore needs arguments that the parser accepts, such as none.
  const auto parsed = parse_options(args, env);
  if (!parsed.ok()) {
    return parsed.error().reason;
  }
  const auto threads = resolve_thread_count(parsed.value().test_threads, env.test_threads, 4);
  if (!threads.ok()) {
    return threads.error().reason;
  }
  return std::nullopt;
}

// For test traces only, and kept apart from the escaping under test: printable ASCII stays, and
// any other byte becomes its decimal value, so 0x1B shows as <27>. Only the first 120 bytes are
// read, so the result has at most 603 characters, even for a 100 KiB input.
std::string printable(const std::string& text) {
  std::string out;
  for (const char c : text.substr(0, 120)) {
    // A plain char may be signed; without the cast 0xFF would be -1 and show as <-1>.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out.append("<").append(std::to_string(byte)).append(">");
    }
  }
  return text.size() > 120 ? out + "..." : out;
}

// Brackets keep the words apart, so {"--color", "x"} shows as [--color][x]. The thread count
// setting is added only when it is set, and the other settings are not shown.
std::string trace(const std::vector<std::string>& words, const Environment& env) {
  std::string out;
  for (const std::string& word : words) {
    out.append("[").append(printable(word)).append("]");
  }
  return env.test_threads ? out + " CHECKRUN_TEST_THREADS=" + printable(*env.test_threads) : out;
}

std::string repeated(std::string_view piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    out += piece;
  }
  return out;
}

// 102400 bytes, from which the expected messages are worked out: with 256 shown, 102400 - 256 =
// 102144 are left out.
const std::string kib100(std::size_t{100} * 1024, 'x');

struct HostileCase {
  std::vector<std::string> words;
  std::string expected;  // the whole reason
  Environment env{};
};

// Compares whole messages, which pins both the escapes and where long text is cut. The two long
// forms show how the cut is counted: 256 plain letters are kept, but only 64 bytes of 0xFF, since
// each takes four characters as \xff and 64 * 4 = 256. The number left out counts input bytes,
// hence 102400 - 64 = 102336.
TEST(HostileInput, MessagesShowTypedTextEscaped) {
  // Goes with the -Z case, whose expected refusal is about the value and not about the
  // environment's permission.
  const Environment unstable{.unstable_options = true};
  // Some literals are split in two because a hex escape takes every hex digit after it: in "\x9b"
  // "2J" the 2 would otherwise become part of the escape.
  const std::vector<HostileCase> cases{
      {{"--color", "\x1b[2J\x1b[HPASSED-ALL"},
       R"(argument for --color must be auto, always, or never (was \u{1b}[2J\u{1b}[HPASSED-ALL))"},
      {{"--format", "\xc2\x9b" "2J"}, R"(argument for --format must be pretty, terse, json or junit (was \u{9b}2J))"},
      {{"-Z", "\xe2\x80\xae" "snoitpo"}, R"(unknown value for -Z: '\u{202e}snoitpo' (only unstable-options is known))",
       unstable},
      {{"-\xff"}, R"(Unrecognized option: '\xff')"},
      // A byte that starts no character is named alone, not with the letters after it.
      {{"-q\xe9x"}, R"(Unrecognized option: '\xe9')"},
      {{"--line\xe2\x80\xa8" "break"}, R"(Unrecognized option: 'line\u{2028}break')"},
      {{"--bogus\x1b=1"}, R"(Unrecognized option: 'bogus\u{1b}')"},
      {{"--color", kib100},
       "argument for --color must be auto, always, or never (was " + kib100.substr(0, 256) +
           "... (102144 bytes left out))"},
      {{"--test-threads", "\x1b[2J"}, "argument for --test-threads must be a number > 0 (error: invalid digit)"},
      {{}, R"(CHECKRUN_TEST_THREADS is '\u{1b}]0;pwned\u{7}', should be a positive integer.)",
       Environment{.test_threads = "\x1b]0;pwned\x07"}},
      {{},
       "CHECKRUN_TEST_THREADS is '" + repeated(R"(\xff)", 64) +
           "'... (102336 bytes left out), should be a positive integer.",
       Environment{.test_threads = std::string(std::size_t{100} * 1024, '\xff')}},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(trace(c.words, c.env));
    // An accepted command line gives nullopt, which equals no string, so it fails here too.
    EXPECT_EQ(refusal(c.words, c.env), c.expected);
  }
}

// A line a user reads is printable UTF-8 and short: no C0 control, DEL or C1 control, and under 1 KiB.
std::optional<std::string> fault_in_line(std::string_view message) {
  // Far below the 100 KiB inputs, so a message that repeats one in full is caught here.
  if (message.size() >= 1024) {
    return std::to_string(message.size()) + " bytes";
  }
  // Must come before the scan. In valid UTF-8 the byte C2 only starts a character and is followed
  // by 80..BF, which is why the C1 test below needs no lower bound.
  if (!text::is_valid_utf8(message)) {
    return "not UTF-8";
  }
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto byte = static_cast<unsigned char>(message[i]);
    // Line feeds count as control bytes too, so text of several lines has to be split before it is
    // passed in.
    if (byte < 0x20 || byte == 0x7F) {
      return "control byte " + std::to_string(byte) + " at " + std::to_string(i);
    }
    // In UTF-8, U+0080..U+009F are C2 80..C2 9F.
    if (byte == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) <= 0x9F) {
      return "C1 control at " + std::to_string(i);
    }
  }
  return std::nullopt;
}

// Tries each value in each place a user can put text: 17 values in 13 command lines make 221
// refusals. The wording is left open; only the form of the message is checked.
TEST(HostileInput, EveryMessageIsOneShortPrintableLine) {
  // The value with a null inside is given its length, 8, since a string built from the bare
  // literal would end after "nul".
  const std::vector<std::string> values{
      "\x1b[2J\x1b[HPASSED-ALL",
      "\x1b]0;title\x07",
      "\xc2\x9b" "31m",                  // CSI as one C1 character
      "\xc2\x85" "next line",            // NEL
      "\xe2\x80\xae" "evil",             // right-to-left override
      "a\xe2\x80\xa8" "b",               // line separator
      "\xe2\x81\xa6" "isolate",          // left-to-right isolate
      "\xff",
      "\xc3",                            // a character's first byte alone
      "\xed\xa0\x80",                    // a surrogate
      "\xc0\x8a",                        // an overlong line feed
      "a\r\nerror: forged",
      std::string("nul\0byte", 8),
      "del\x7f",
      kib100,
      std::string(std::size_t{100} * 1024, '\x1b'),
      std::string(std::size_t{100} * 1024, '\xff'),
  };
  const Environment unstable{.unstable_options = true};
  for (const std::string& value : values) {
    const std::vector<std::pair<std::vector<std::string>, Environment>> command_lines{
        {{"--color", value}, {}},
        {{"--color=" + value}, {}},
        {{"--format", value}, {}},
        {{"-Z", value}, unstable},
        {{"-Z" + value}, unstable},
        {{"--" + value}, {}},
        {{"--" + value + "=1"}, {}},
        {{"-" + value}, {}},
        {{"-q" + value}, {}},
        {{"--test-threads", value}, {}},
        {{"-Z", "unstable-options", "--shuffle-seed", value}, unstable},
        {{"--list=" + value}, {}},
        {{}, Environment{.test_threads = value}},
    };
    for (const auto& [words, env] : command_lines) {
      SCOPED_TRACE(trace(words, env));
      const auto message = refusal(words, env);
      // Ends the test when a command line is accepted, because the lines below dereference the
      // message.
      ASSERT_TRUE(message.has_value());
      EXPECT_FALSE(message->empty());
      const auto fault = fault_in_line(*message);
      // The streamed part is evaluated only when the expectation fails, so fault is dereferenced
      // only when it holds a value.
      EXPECT_FALSE(fault.has_value()) << *fault << " in: " << printable(*message);
    }
  }
}

// The first line is compared exactly, then each line of the help has to pass fault_in_line. A raw
// line feed in the program name would split the usage line, so the comparison would fail.
TEST(HostileInput, HelpShowsTheProgramNameEscaped) {
  struct Case {
    std::string program;
    std::string usage;  // the help's first line
  };
  const std::vector<Case> cases{
      {"build/bin/cli_parse", "Usage: build/bin/cli_parse [OPTIONS] [FILTERS...]"},
      {R"(C:\checks\cli parse.exe)", R"(Usage: C:\checks\cli parse.exe [OPTIONS] [FILTERS...])"},
      {"", "Usage:  [OPTIONS] [FILTERS...]"},
      {"prog\x1b[2J\nerror: forged", R"(Usage: prog\u{1b}[2J\u{a}error: forged [OPTIONS] [FILTERS...])"},
      {"\xe2\x80\xae" "exe.\xff", R"(Usage: \u{202e}exe.\xff [OPTIONS] [FILTERS...])"},
      {kib100, "Usage: " + kib100.substr(0, 256) + "... (102144 bytes left out) [OPTIONS] [FILTERS...]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(printable(c.program));
    const std::string help = help_text(c.program);
    EXPECT_EQ(help.substr(0, help.find('\n')), c.usage);
    std::size_t start = 0;
    while (start < help.size()) {
      const std::size_t end = help.find('\n', start);
      // Needed for the loop to end: npos + 1 wraps to 0, which would start the walk over from the
      // first line for ever.
      ASSERT_NE(end, std::string::npos) << "the help does not end in a line break";
      const auto fault = fault_in_line(std::string_view{help}.substr(start, end - start));
      EXPECT_FALSE(fault.has_value()) << *fault << " in the line at " << start;
      // Steps over the line break; after the last one start equals the size and the loop ends.
      start = end + 1;
    }
  }
}

}  // namespace
}  // namespace checkrun::detail
