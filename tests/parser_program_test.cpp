// The parser as a program uses it after matching: dispatch on the matched
// definition, the process's command line as the input, and the program's own
// failures shown like the parser's.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "argv.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/command_line.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/environment.h"
#include "ivrel/cmdline/error.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/parse.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace parser_program_test {

using cmdline::Arg;
using cmdline::Command;
using cmdline::ErrorKind;
using testing_argv::Argv;
using testing_argv::show;

// The single required positional of "remote remove". Because it is required, the cases below give
// a remote name whenever they use "remove" or "rm"; without one parse_ok would record a failure
// instead of returning matches.
constexpr Arg kNameArgs[] = {{.id = "name", .value_name = "NAME", .index = 1, .required = true}};
// Positionals are filled in the order of their indexes, so "remote add origin u" reads "origin" as
// the name and "u" as the url. Both being required is what makes the usage line read "<NAME>
// <URL>" without brackets.
constexpr Arg kAddArgs[] = {{.id = "name", .value_name = "NAME", .index = 1, .required = true},
                            {.id = "url", .value_name = "URL", .index = 2, .required = true}};
// Shared by the root and by "say". The list is optional, so a command line without words still
// parses, and usage shows it as "[WORDS]...". On the root it also gives an unknown first word
// somewhere to go: "tool a" is a word for the root, not an unrecognized subcommand.
constexpr Arg kWordsArgs[] = {{.id = "words", .value_name = "WORDS", .index = 1,
                               .action = cmdline::Action::append, .multiple = true}};
constexpr std::string_view kRemoveAliases[] = {"rm"};
// The order is part of the tests: kAdd, kRemove and the second_index column of the dispatch cases
// count on "add" at 0 and "remove" at 1. The alias "rm" takes no index of its own.
constexpr Command kRemoteCommands[] = {
    {.name = "add", .about = "Add a remote", .args = kAddArgs},
    {.name = "remove", .about = "Remove a remote", .aliases = kRemoveAliases, .args = kNameArgs},
};
constexpr std::string_view kSayAliases[] = {"echo"};
// The positions are what programs switch on, so reordering breaks kSay, kRemote, kQuiet, the
// first_index column and the switch in SwitchOnTheIndex. A hidden command still counts: "quiet" is
// left out of listings but is matched and holds index 2.
constexpr Command kCommands[] = {
    {.name = "say", .about = "Say words", .aliases = kSayAliases, .args = kWordsArgs},
    {.name = "remote", .about = "Manage remotes", .subcommand_required = true, .subcommands = kRemoteCommands},
    {.name = "quiet", .about = "Say nothing", .hidden = true},
};
// The root has both a word list and subcommands, so the first word decides: "tool say hi" matches
// a command, "tool a" leaves "a" to the root's own list. That is how a parse without any
// subcommand can succeed here.
constexpr Command kTool{.name = "tool", .about = "A test tool", .args = kWordsArgs, .subcommands = kCommands};
// Checked at compile time, so a mistake in the tree above stops the build before any test runs
// against it.
static_assert(cmdline::is_well_formed(kTool));

// Names for the elements themselves: a program dispatches on these, not on copies.
constexpr const Command& kSay = kCommands[0];
// References and not values, so that &kRemote equals &kCommands[1]; the tests compare definitions
// by address, and a copy would have another one.
constexpr const Command& kRemote = kCommands[1];
constexpr const Command& kQuiet = kCommands[2];
constexpr const Command& kAdd = kRemoteCommands[0];
constexpr const Command& kRemove = kRemoteCommands[1];

// Parses against kTool and hands the result out by value. The result holds views into the words,
// so the caller must keep the texts alive as long as it reads from the result. A rejection is
// recorded and an empty result returned, which the callers then meet as a missing subcommand.
cmdline::ParseResult parse_ok(std::span<const std::string_view> words) {
  auto parsed = cmdline::parse(kTool, words);
  if (!parsed) {
    // ADD_FAILURE and not an ASSERT macro, because a fatal assertion returns without a value and
    // so compiles only in functions that return void.
    ADD_FAILURE() << show(words) << " rejected: " << parsed.error().message();
    return {};
  }
  return std::move(parsed).value();
}

// --- dispatch -------------------------------------------------------------------

TEST(ParserDispatch, ByDefinitionAndIndexThroughAliases) {
  // One command line with the definitions it should reach, by address and by position in the
  // parent's array. Null in `second` means that nothing is matched below the first command.
  struct Case {
    Argv argv;
    const Command* first;
    std::size_t first_index;
    const Command* second;  // under the first; null when none
    std::size_t second_index;
  };
  const Case cases[] = {
      {{"tool", "say", "hi"}, &kSay, 0, nullptr, 0},
      {{"tool", "echo", "hi"}, &kSay, 0, nullptr, 0},
      {{"tool", "quiet"}, &kQuiet, 2, nullptr, 0},
      {{"tool", "remote", "add", "origin", "u"}, &kRemote, 1, &kAdd, 0},
      {{"tool", "remote", "remove", "origin"}, &kRemote, 1, &kRemove, 1},
      {{"tool", "remote", "rm", "origin"}, &kRemote, 1, &kRemove, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.argv));
    // The words belong to `cases`, which outlives the loop, so the views kept in the result stay
    // valid for the whole round.
    auto result = parse_ok(c.argv.span());
    auto first = result.root().take_subcommand();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->command, c.first);
    EXPECT_EQ(first->index, c.first_index);
    EXPECT_TRUE(first->is(*c.first));
    // The index counts in the declared array, so it leads back to the very element matched: "echo"
    // gives 0, and &kCommands[0] is also what first->command points to.
    EXPECT_EQ(&kCommands[first->index], first->command);
    EXPECT_EQ(first->name, c.first->name) << "the name, never the alias typed";
    EXPECT_EQ(&first->matches.command(), c.first);
    auto second = first->matches.take_subcommand();
    // Fatal on a mismatch, since the lines below read through both `second` and c.second; going on
    // with one of them missing would dereference nothing.
    ASSERT_EQ(second.has_value(), c.second != nullptr);
    if (!second) continue;
    EXPECT_EQ(second->command, c.second);
    EXPECT_EQ(second->index, c.second_index);
    EXPECT_TRUE(second->is(*c.second));
    // Tells the two levels apart: after "remote add" the inner match is "add" and must not also
    // claim to be "remote".
    EXPECT_FALSE(second->is(*c.first));
  }
}

// Pins that is() compares addresses. Were it to compare names or contents, `copy` would pass as
// kSay, and two commands with the same name under different parents could be confused in a
// dispatch.
TEST(ParserDispatch, IdentityIsOfTheElementNotOfAnEqualCopy) {
  const std::string_view words[] = {"tool", "say", "hi"};
  auto result = parse_ok(words);
  const auto sub = result.root().take_subcommand();
  ASSERT_TRUE(sub);
  const Command copy = kSay;  // same name, same arguments, another object
  EXPECT_TRUE(sub->is(kSay));
  EXPECT_FALSE(sub->is(copy));
  EXPECT_FALSE(sub->is(kRemote));
  EXPECT_FALSE(sub->is(kTool));
}

// Shows the dispatch a program would write, with the index as the case label. The lambda returns
// its own string, so nothing it returns depends on the parse result, which ends with the call.
TEST(ParserDispatch, SwitchOnTheIndex) {
  const auto dispatch = [](std::span<const std::string_view> words) -> std::string {
    auto result = parse_ok(words);
    auto sub = result.root().take_subcommand();
    if (!sub) return "none";
    switch (sub->index) {
      // One '+' for each word taken, so the text proves that the right list was read: "echo a b"
      // holds two words and gives "say ++".
      case 0: return "say " + std::string(sub->matches.take_texts("words").size(), '+');
      case 1: return "remote";
      case 2: return "quiet";
      default: return "index " + std::to_string(sub->index);
    }
  };
  // The temporary Argv lives until the end of the full expression, which covers the whole call to
  // dispatch; a span kept for a later statement would dangle.
  EXPECT_EQ(dispatch(Argv{"tool", "echo", "a", "b"}.span()), "say ++");
  EXPECT_EQ(dispatch(Argv{"tool", "remote", "rm", "x"}.span()), "remote");
  EXPECT_EQ(dispatch(Argv{"tool", "quiet"}.span()), "quiet");
  // "a" names no command and goes to the root's word list, so take_subcommand comes back empty and
  // the switch is never reached.
  EXPECT_EQ(dispatch(Argv{"tool", "a"}.span()), "none");
}

// --- the process's command line -------------------------------------------------------

template <class Line>
concept parses = requires(Line&& line) { cmdline::parse(kTool, std::forward<Line>(line)); };
// The forward keeps the value category, so giving CommandLine asks about a temporary and giving
// CommandLine& about a named object. Without it `line` would be an lvalue in both cases and the
// assertions below could not tell them apart.
template <class Line>
concept gives_args = requires(Line&& line) { std::forward<Line>(line).args(); };
static_assert(parses<const cmdline::CommandLine&> && parses<cmdline::CommandLine&>);
static_assert(!parses<cmdline::CommandLine> && !parses<const cmdline::CommandLine>,
              "a temporary line would leave the result with views into destroyed texts");
// The same rule for args() as for parse(): a temporary line may not hand out views, since its
// texts would be gone by the next statement.
static_assert(gives_args<const cmdline::CommandLine&> && !gives_args<cmdline::CommandLine>);
// A line can be handed on by moving it, which the test AResultOutlivesAMoveOfItsLine shows to keep
// the views of earlier results valid.
static_assert(!std::is_copy_constructible_v<cmdline::CommandLine>);

// Texts short enough to sit inside their strings and long ones on the heap, with non-ASCII.
std::vector<std::string> sample_texts() {
  // The first two are the program and the command, so the values of "say" start at index 2. The
  // empty text stands last on purpose: an empty word is a value too and must not be dropped from
  // the end.
  return {"/opt/bin/tool", "say", "é日本😀", "x́\"\\ a", std::string(100, 'w') + "ü", ""};
}

// The words of "say", from a fresh result.
std::vector<std::string> said(cmdline::ParseResult& result) {
  // Takes the subcommand out of the result, so it gives the words once for each result; a second
  // call on the same one would return an empty list.
  auto sub = result.root().take_subcommand();
  if (!sub) return {};
  std::vector<std::string> out;
  // Copies each view into a string of its own, so the returned list no longer depends on the line
  // or on the result.
  for (const std::string_view word : sub->matches.take_texts("words")) out.emplace_back(word);
  return out;
}

TEST(ParserCommandLine, TextsArriveAsGiven) {
  const auto texts = sample_texts();
  // `texts` is passed as an lvalue and so keeps its contents for the comparison at the end.
  const cmdline::CommandLine line(texts);
  ASSERT_EQ(line.args().size(), texts.size());
  auto parsed = cmdline::parse(kTool, line);
  ASSERT_TRUE(parsed) << parsed.error().message();
  // Skips the program name and "say"; what remains must match text for text, the empty one
  // included.
  EXPECT_EQ(said(parsed.value()), std::vector<std::string>(texts.begin() + 2, texts.end()));
}

// Short texts are the hard case. A std::string usually keeps them inside the object, so moving the
// strings one by one would change their addresses and leave views behind, while a long text on the
// heap would survive that unnoticed. Both sorts are in sample_texts, and both move construction
// and move assignment are tried.
TEST(ParserCommandLine, AResultOutlivesAMoveOfItsLine) {
  cmdline::CommandLine line(sample_texts());
  auto parsed = cmdline::parse(kTool, line);
  ASSERT_TRUE(parsed);
  const cmdline::CommandLine moved(std::move(line));
  cmdline::CommandLine assigned(std::vector<std::string>{"other"});
  // Assigns over a line that already holds a text, so the line parsed next got its texts by move
  // assignment; it is then moved once more while `again` holds views into it.
  assigned = cmdline::CommandLine(sample_texts());
  auto again = cmdline::parse(kTool, assigned);
  const cmdline::CommandLine moved_again(std::move(assigned));
  const auto texts = sample_texts();
  const std::vector<std::string> expected(texts.begin() + 2, texts.end());
  EXPECT_EQ(said(parsed.value()), expected);
  ASSERT_TRUE(again);
  EXPECT_EQ(said(again.value()), expected);
}

#ifndef _WIN32
// Elsewhere than Windows the bytes of `argv` are the texts, whatever their encoding: a word that is
// not UTF-8 reaches the parser, which names it. (On Windows the UTF-16 command line is read instead;
// the program run in command_line_run.cmake covers that.)
TEST(ParserCommandLine, FromArgvByteForByte) {
  // The last word ends in a lone byte E9, which in UTF-8 opens a sequence of three bytes. Nothing
  // follows it, so the word is not valid UTF-8.
  std::string words[] = {"/opt/bin/tool", "say", "é日本😀", "caf\xe9"};
  // Laid out as main receives it: a null pointer closes the array and is not counted, hence 4 with
  // five elements.
  char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), nullptr};
  const cmdline::CommandLine line(4, argv);
  ASSERT_EQ(line.args().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(line.args()[i], words[i]);
  const auto parsed = cmdline::parse(kTool, line);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().kind(), ErrorKind::invalid_utf8);
  // The number counts from item 0, the program, so it equals the index in argv: words[3] is
  // argument 3.
  EXPECT_EQ(parsed.error().message(), "invalid UTF-8 was detected in argument 3");
}
#endif

// --- a program's own failures ---------------------------------------------------------

TEST(ParserProgramError, RenderedWithTheUsageOfItsCommand) {
  // `depth` picks whose matches raise the error, which need not be the deepest command that was
  // matched.
  struct Case {
    Argv argv;
    std::size_t depth;  // 0 the root's matches, 1 its subcommand's, 2 the one below
    std::string_view message;
    std::string_view rendering;
  };
  const Case cases[] = {
      {{"tool", "a"}, 0, "nothing to do with 'a'",
       "error: nothing to do with 'a'\n"
       "\n"
       "Usage: tool [WORDS]... [COMMAND]\n"
       "\n"
       "For more information, try '--help'.\n"},
      {{"/opt/bin/tool", "echo", "x"}, 1, "x is not a word",
       "error: x is not a word\n"
       "\n"
       "Usage: tool say [WORDS]...\n"
       "\n"
       "For more information, try '--help'.\n"},
      {{"tool", "remote", "add", "origin", "ftp://x"}, 2, "only https remotes are supported",
       "error: only https remotes are supported\n"
       "\n"
       "Usage: tool remote add <NAME> <URL>\n"
       "\n"
       "For more information, try '--help'.\n"},
      // The command whose matches raise it, not the last one matched.
      {{"tool", "remote", "rm", "origin"}, 1, "no remotes are configured",
       "error: no remotes are configured\n"
       "\n"
       "Usage: tool remote <COMMAND>\n"
       "\n"
       "For more information, try '--help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.argv));
    auto result = parse_ok(c.argv.span());
    cmdline::ArgMatches matches = result.root();
    // Goes down one command for each step: with depth 2, "tool remote add" passes "remote" and
    // stops at "add"; with depth 0 the root's own matches are used.
    for (std::size_t d = 0; d < c.depth; ++d) {
      auto sub = matches.take_subcommand();
      ASSERT_TRUE(sub);
      // Assigned to the outer variable because `sub` ends with this round of the loop.
      matches = sub->matches;
    }
    const cmdline::ParseError error = matches.error(std::string(c.message));
    // The usage names the command path by definition, not as typed: "/opt/bin/tool echo x" is
    // shown as "tool say", without the directory and with the command's name in place of its
    // alias.
    EXPECT_EQ(error.render(), c.rendering);
    EXPECT_EQ(error.kind(), ErrorKind::program_check);
    EXPECT_EQ(cmdline::kind_name(error.kind()), "program_check");
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(error.exit_code(), 2);
    EXPECT_TRUE(error.use_stderr());
    EXPECT_EQ(error.context().command, &matches.command());
  }
}

// A value the program refuses is worded as matching's refusals are, about the word the user typed.
constexpr auto kDepth = cmdline::option<cmdline::ValueType::u32>("depth", "N").global().env("DEPTH");
// Optional, as "[REF]..." in the usage shows, so "git fetch" alone is accepted and the cases below
// can be about the depth alone.
constexpr auto kRefs = cmdline::positional_list("refs", "REF", 1);
constexpr Arg kFetchArgs[] = {kRefs};
constexpr Command kFetchCommands[] = {{.name = "fetch", .args = kFetchArgs}};
constexpr Arg kGitArgs[] = {kDepth};
// The depth is declared on the root, but being global it can be given after "fetch" and read from
// the matches of "fetch".
constexpr Command kGit{.name = "git", .args = kGitArgs, .subcommands = kFetchCommands};
static_assert(cmdline::is_well_formed(kGit));

// The words 007, +7 and 07 are accepted as the number 7, so quoting them back exactly shows that
// the typed text is kept beside the value. Matching succeeds in each case; the refusal comes from
// the program afterwards.
TEST(ParserProgramError, ARefusedValueQuotesTheWordAsTyped) {
  struct Case {
    Argv argv;
    std::vector<std::string> environment;
    bool by_id;
    std::string_view first_line;
  };
  const Case cases[] = {
      // A global option refused where the subcommand reads it, with the subcommand's usage.
      {{"git", "fetch", "--depth", "007"}, {}, false, "error: invalid value '007' for '--depth <N>': too deep"},
      {{"git", "--depth=+7", "fetch"}, {}, true, "error: invalid value '+7' for '--depth <N>': too deep"},
      {{"git", "fetch"}, {"DEPTH=07"}, false,
       "error: invalid value '07' for '--depth <N>' from the environment variable 'DEPTH': too deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.argv));
    const cmdline::Environment environment(c.environment);
    auto parsed = cmdline::parse(kGit, c.argv.span(), environment);
    ASSERT_TRUE(parsed) << parsed.error().render();
    auto fetch = parsed->root().take_subcommand();
    ASSERT_TRUE(fetch);
    // Runs the two ways to name the argument, by its id as text and by its typed definition; both
    // must give the same wording.
    const cmdline::ParseError error =
        c.by_id ? fetch->matches.invalid("depth", "too deep") : fetch->matches.invalid(kDepth, "too deep");
    EXPECT_EQ(error.render(), std::string(c.first_line) +
                                  "\n\nUsage: git fetch [OPTIONS] [REF]...\n\nFor more information, try '--help'.\n");
    EXPECT_EQ(error.kind(), ErrorKind::invalid_value);
    // The error points at the element of the command's own array, not at kDepth, from which that
    // element was copied.
    EXPECT_EQ(error.argument(), &kGitArgs[0]);
    EXPECT_EQ(error.exit_code(), 2);
  }

  // A list's first word; an argument the command does not read is a mismatch, as for `get`.
  const Argv argv{"git", "fetch", "main", "next"};
  auto parsed = cmdline::parse(kGit, argv.span());
  ASSERT_TRUE(parsed);
  auto fetch = parsed->root().take_subcommand();
  ASSERT_TRUE(fetch);
  // Two words were given and the first is quoted: "main", not "next".
  EXPECT_EQ(fetch->matches.invalid(kRefs, "no such branch").message(),
            "invalid value 'main' for '[REF]...': no such branch");
  // The refs belong to "fetch", so the root's matches do not know them, although the same command
  // line filled them.
  EXPECT_THROW((void)parsed->root().invalid(kRefs, "x"), cmdline::AccessMismatch);
  EXPECT_THROW((void)fetch->matches.invalid("nothing", "x"), cmdline::AccessMismatch);
}

TEST(ParserProgramError, OutlivesItsResultAndItsWords) {
  // Declared outside the block with a placeholder, so that it is still there when the words, the
  // result and the matches have ended.
  cmdline::ParseError error(ErrorKind::program_check, "");
  {
    std::vector<std::string> words = {"/usr/bin/tool", "remote", "add", "n", "u"};
    const std::vector<std::string_view> views(words.begin(), words.end());
    auto result = parse_ok(views);
    auto remote = result.root().take_subcommand();
    ASSERT_TRUE(remote);
    auto add = remote->matches.take_subcommand();
    ASSERT_TRUE(add);
    error = add->matches.error("taken");
    // Overwrites the texts that the views pointed to before the block frees them. An error that
    // had kept views would then show '#' or freed memory in its rendering.
    words.assign(5, std::string(64, '#'));
  }
  EXPECT_EQ(error.render(),
            "error: taken\n\nUsage: tool remote add <NAME> <URL>\n\nFor more information, try '--help'.\n");
}

}  // namespace parser_program_test
