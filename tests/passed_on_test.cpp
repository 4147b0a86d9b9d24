// A command line handed on to another program: `exec <CMD> [ARGS]...`, whose
// list takes every word once CMD has its value; and the definition check of
// arguments that could never be given.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "argv.h"
#include "described_problems.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/help.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/parse.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace passed_on_test {

using cmdline::Arg;
using cmdline::Command;
using std::string_view;
using testing_argv::Argv;
using testing_argv::show;

// The cases give -n on both sides of CMD: before it, -n sets this flag; after it, -n is just
// another word of the list.
constexpr auto kDry = cmdline::flag("dry-run").short_name('n');
constexpr auto kCmd = cmdline::positional("cmd", "CMD", 1).required();
// Position 2 comes after CMD's, so the list starts only once CMD has its value. It is not
// required: `exec ls` leaves it empty.
constexpr auto kArgs = cmdline::passed_on_list("args", "ARGS", 2);
constexpr Arg kExecArgs[] = {kDry, kCmd, kArgs};
constexpr Command kExec{.name = "exec", .args = kExecArgs};
static_assert(cmdline::is_well_formed(kExec));

struct Case {
  Argv argv;
  string_view expected;  // what was read, or the error's first line
};

// Every word ends in ';', so an empty list reads "[]" while a list holding one empty word would
// read "[;]".
std::string read(cmdline::ArgMatches matches) {
  std::string out = "dry=" + std::to_string(matches.get(kDry)) + " cmd=" + std::string(matches.get(kCmd)) + " args=[";
  for (const string_view word : matches.get(kArgs)) out += std::string(word) + ";";
  return out + "]";
}

// Where `--` stands decides what becomes of it: before CMD it is dropped and makes `-weird` the
// command, after `ls` it is kept as a word. Likewise `--help` asks for the usage text only before
// CMD.
constexpr Case kCases[] = {
    {{"exec", "ls", "--help", "-la"}, "dry=0 cmd=ls args=[--help;-la;]"},
    {{"exec", "-n", "ls", "-n", "--", "x"}, "dry=1 cmd=ls args=[-n;--;x;]"},
    {{"exec", "ls"}, "dry=0 cmd=ls args=[]"},
    {{"exec", "--", "-weird", "--help"}, "dry=0 cmd=-weird args=[--help;]"},
    {{"exec", "--help"}, "Usage: exec [OPTIONS] <CMD> [ARGS]..."},
    {{"exec"}, "error: the following required argument was not provided:"},
    {{"exec", "--bogus", "ls"}, "error: unexpected argument '--bogus' found"},
};

TEST(PassedOn, TheListTakesEveryWordOnceTheCommandIsGiven) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(show(c.argv.span()));
    auto parsed = cmdline::parse(kExec, c.argv.span());
    // Help takes the error branch too: parse returns no matches for it, and render gives the usage
    // text.
    const std::string got = parsed ? read(parsed->root()) : parsed.error().render();
    // Without a newline, find gives npos and substr keeps the whole string, as it does for what
    // read returns.
    EXPECT_EQ(got.substr(0, got.find('\n')), c.expected);
  }
}

// Unlike kExec, this definition has no static_assert, since it has to compile for its problems to
// be listed at run time.
constexpr Arg kUnreachable[] = {
    {.id = "ghost", .value_name = "G"},
    {.id = "file", .value_name = "FILE", .long_name = "file", .index = 1},
    {.id = "first", .value_name = "F", .short_name = 'f', .index = 2},
    {.id = "rest", .value_name = "REST", .long_name = "rest", .passed_on = true},
};
constexpr Command kBroken{.name = "tool", .args = kUnreachable};

TEST(PassedOn, TheDefinitionCheckNamesArgumentsThatCannotBeGiven) {
  const std::vector<std::string> expected = {
      "tool: argument 'ghost': neither a position nor a long or short name, so it can never be given",
      "tool: argument 'file': a positional with the option name '--file', which help never shows",
      "tool: argument 'first': a positional with the option name '-f', which help never shows",
      "tool: argument 'rest': passed on, but only a trailing list (multiple and trailing) takes a command line "
      "to pass on",
  };
  // Comparing whole vectors fixes the order and number of problems as well, so a second complaint
  // about one argument would fail here.
  EXPECT_EQ(testing_problems::described_problems(kBroken), expected);
}

}  // namespace passed_on_test
