// Styled texts on a terminal: when styles are wanted, what each part gets,
// and that without the styles every text is the plain one byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "argv.h"
#include "ivrel/cmdline/help.h"
#include "ivrel/cmdline/parse.h"
#include "ivrel/cmdline/style.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace styles_test {

using cmdline::Arg;
using cmdline::Command;
using cmdline::ValueType;
using std::string_view;
using testing_argv::Argv;
using testing_argv::show;

// Checks first the decision whether to style at all, then the styled texts themselves. The
// decision is a table of the terminal state and three environment values, null meaning unset. For
// the texts, a small `notes` command is given lines that do not parse, and each result is rendered
// with and without styles. Removing the escape sequences from the styled text must give the plain
// one, and one error and one help page are compared in full.
struct Wanted {
  bool terminal;
  const char* no_color;
  const char* term;
  const char* clicolor_force;
  bool expected;
};

// CLICOLOR_FORCE is decisive when it is "1": styles are on even with no terminal, NO_COLOR set and
// a dumb TERM. A "0" forces nothing either way, and the terminal decides. An unset TERM does not
// prevent styles, unlike "dumb".
constexpr Wanted kWanted[] = {
    {true, nullptr, "xterm-256color", nullptr, true},
    {false, nullptr, "xterm-256color", nullptr, false},
    {true, "1", "xterm", nullptr, false},
    {true, "", "xterm", nullptr, true},  // NO_COLOR counts only when not empty
    {true, nullptr, "dumb", nullptr, false},
    {true, nullptr, nullptr, nullptr, true},
    {false, nullptr, nullptr, "1", true},
    {false, "1", "dumb", "1", true},  // forced beats both
    {true, nullptr, nullptr, "0", true},
    {false, nullptr, nullptr, "0", false},
};

TEST(Styles, WantedOnATerminalUnlessTheEnvironmentSaysOtherwise) {
  for (const Wanted& c : kWanted) {
    // Null pointers are replaced by "unset", because appending a null `const char*` to a string is
    // undefined. The leading std::string makes each `+` a string concatenation.
    SCOPED_TRACE(std::string("terminal=") + (c.terminal ? "yes" : "no") + " NO_COLOR=" +
                 (c.no_color ? c.no_color : "unset") + " TERM=" + (c.term ? c.term : "unset") +
                 " CLICOLOR_FORCE=" + (c.clicolor_force ? c.clicolor_force : "unset"));
    EXPECT_EQ(cmdline::wants_styles(c.terminal, c.no_color, c.term, c.clicolor_force), c.expected);
  }
}

// The text without its SGR sequences.
std::string unstyled(string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // The bound is tested before the next character is read, so an escape character at the very
    // end is copied like any other.
    if (text[at] == '\x1b' && at + 1 < text.size() && text[at + 1] == '[') {
      // Leaves the position on the closing `m`, and the loop's increment then steps past it.
      at = text.find('m', at);
      continue;
    }
    out += text[at];
  }
  return out;
}

constexpr auto kLimit = cmdline::option<ValueType::u32>("limit", "N").short_name('n').help("At most N");
constexpr auto kName = cmdline::positional("name", "NAME", 1).help("Whose notes");
constexpr Arg kListArgs[] = {kLimit, kName};
constexpr Command kCommands[] = {{.name = "list", .about = "Lists notes", .args = kListArgs},
                                 {.name = "rm", .about = "Removes a note"}};
// Requiring a subcommand makes `notes` alone one of the inputs that do not parse.
constexpr Command kNotes{
    .name = "notes", .about = "Keeps notes", .subcommand_required = true, .subcommands = kCommands};

// Each line must yield something to show instead of matches. That covers mistakes, such as a
// second word where list takes one NAME or a repeated `-n`, and also requests for help.
constexpr Argv kInputs[] = {
    {"notes", "lst"},           {"notes", "list", "--limt", "3"}, {"notes", "list", "-n", "x"},
    {"notes", "list", "a", "b"}, {"notes", "list", "--limit"},     {"notes", "list", "it's", "-n", "1", "-n", "2"},
    {"notes"},                  {"notes", "--help"},              {"notes", "help", "list"},
};

TEST(Styles, EveryTextIsThePlainOneWithoutItsStyles) {
  for (const Argv& argv : kInputs) {
    SCOPED_TRACE(show(argv.span()));
    auto parsed = cmdline::parse(kNotes, argv.span());
    ASSERT_FALSE(parsed);
    const std::string styled = parsed.error().render(cmdline::ansi_styles);
    // Guards the next check, which would also hold if styling did nothing at all.
    EXPECT_NE(styled, parsed.error().render());
    EXPECT_EQ(unstyled(styled), parsed.error().render());
  }
  // Help rendered directly, without a parse, must keep to the same rule.
  EXPECT_EQ(unstyled(cmdline::render_help(kCommands[0], "notes list", cmdline::ansi_styles)),
            cmdline::render_help(kCommands[0], "notes list"));
}

TEST(Styles, EachPartGetsItsStyle) {
  const Argv argv{"notes", "lst"};
  auto parsed = cmdline::parse(kNotes, argv.span());
  ASSERT_FALSE(parsed);
  // The wrong word is yellow and the suggested one green, each with its quotes inside the style,
  // while the usage line is styled only in its heading.
  EXPECT_EQ(parsed.error().render(cmdline::ansi_styles),
            "\x1b[1;31merror:\x1b[0m unrecognized subcommand \x1b[33m'lst'\x1b[0m\n\n"
            "  \x1b[32mtip:\x1b[0m a similar subcommand exists: \x1b[32m'list'\x1b[0m\n\n"
            "\x1b[1;4mUsage:\x1b[0m notes <COMMAND>\n\n"
            "For more information, try \x1b[1m'--help'\x1b[0m.\n");
  // Columns are aligned by visible width, not by bytes: `-n, --limit <N>` shows 15 characters and
  // `-h, --help` shows 10, so the latter gets five more spaces before its text. Option names are
  // bold, but the value name `<N>` stays plain.
  EXPECT_EQ(cmdline::render_help(kCommands[0], "notes list", cmdline::ansi_styles),
            "Lists notes\n\n\x1b[1;4mUsage:\x1b[0m notes list [OPTIONS] [NAME]\n\n"
            "\x1b[1;4mArguments:\x1b[0m\n  [NAME]  Whose notes\n\n"
            "\x1b[1;4mOptions:\x1b[0m\n  \x1b[1m-n\x1b[0m, \x1b[1m--limit\x1b[0m <N>  At most N\n"
            "  \x1b[1m-h\x1b[0m, \x1b[1m--help\x1b[0m       Print help\n");
}

}  // namespace styles_test
