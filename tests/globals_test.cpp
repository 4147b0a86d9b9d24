// Global arguments: declared on a command, given before or after any of its
// subcommands at any depth, read from the matches of every level, listed in
// each subcommand's help.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "argv.h"
#include "described_problems.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/help.h"
#include "ivrel/cmdline/parse.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace globals_test {

using cmdline::Arg;
using cmdline::Command;
using std::string_view;
using testing_argv::Argv;
using testing_argv::show;

// Defines a small package tool whose global arguments sit on different levels, parses argument
// vectors against it and reads the results back. The constants serve twice: they are placed in the
// Arg tables that make up a Command, and they are the typed keys given to get() on the matches of
// a level. Each table refers to constants declared above it, so definitions run from arguments to
// subcommands to the root. The later tests use two further trees, one with a required global
// argument and one with deliberate clashes.
enum class Color { auto_, always, never };
// The choices carry only names, so their order has to follow the enumerators of Color: "never"
// stands third in both.
constexpr cmdline::Choice kColors[] = {{"auto"}, {"always"}, {"never"}};

constexpr auto kVerbose = cmdline::counted_flag("verbose").short_name('v').global().help("More detail");
constexpr auto kColor = cmdline::option<Color>("color", "WHEN", kColors).default_value("auto").global();
// No default and not required, so get() yields something optional, which the test reads with
// value_or.
constexpr auto kConfigFile = cmdline::option<cmdline::ValueType::path>("config-file", "FILE").global();
constexpr auto kKey = cmdline::positional("key", "KEY", 1).required();
constexpr auto kValue = cmdline::positional("value", "VALUE", 2).required();
constexpr auto kNames = cmdline::positional_list("names", "NAME", 1).required();
constexpr auto kDryRun = cmdline::flag("dry-run");

constexpr Arg kGetArgs[] = {kKey};
constexpr Arg kSetArgs[] = {kKey, kValue};
constexpr Command kConfigSubs[] = {{.name = "get", .args = kGetArgs}, {.name = "set", .args = kSetArgs}};
constexpr Arg kConfigArgs[] = {kConfigFile};
constexpr Arg kInstallArgs[] = {kNames, kDryRun};
constexpr Command kPkgSubs[] = {
    {.name = "install", .about = "Installs packages", .args = kInstallArgs},
    {.name = "config", .subcommand_required = true, .args = kConfigArgs, .subcommands = kConfigSubs},
};
constexpr Arg kPkgArgs[] = {kVerbose, kColor};
constexpr Command kPkg{.name = "pkg", .args = kPkgArgs, .subcommands = kPkgSubs};
// Checked at compile time: a mistake in the tables stops the build instead of showing up as odd
// parse results.
static_assert(cmdline::is_well_formed(kPkg));

// The defaults are the values expected when no global argument is given.
struct Case {
  Argv argv;
  std::uint64_t verbose = 0;
  Color color = Color::auto_;
  string_view config_file;  // empty: none
};

// Occurrences of the counted flag add up across levels: "-v" before install, then "--verbose" and
// "-v" after it, make 3, and a cluster such as "-vvv" counts its letters.
constexpr Case kCases[] = {
    {{"pkg", "install", "a"}, 0, Color::auto_, ""},
    {{"pkg", "-v", "install", "a"}, 1, Color::auto_, ""},
    {{"pkg", "install", "a", "-vv"}, 2, Color::auto_, ""},
    {{"pkg", "-v", "install", "--verbose", "a", "-v"}, 3, Color::auto_, ""},
    {{"pkg", "install", "--color", "never", "a"}, 0, Color::never, ""},
    {{"pkg", "--color=always", "config", "get", "k"}, 0, Color::always, ""},
    {{"pkg", "config", "set", "k", "v", "-v", "--color", "never"}, 1, Color::never, ""},
    {{"pkg", "config", "--config-file", "c", "get", "k"}, 0, Color::auto_, "c"},
    {{"pkg", "config", "get", "k", "--config-file=c", "-vvv"}, 3, Color::auto_, "c"},
};

// Every level on the path reads a global argument of the levels above it, and sees the same value.
TEST(Globals, AreGivenAtAnyDepthAndReadFromEveryLevel) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(show(c.argv));
    auto parsed = cmdline::parse(kPkg, c.argv.span());
    ASSERT_TRUE(parsed) << parsed.error().render();
    cmdline::ArgMatches level = parsed->root();
    std::size_t depth = 0;
    // Walks from the root to the deepest subcommand. For "pkg config get k" the depths are 0, 1
    // and 2, and the loop ends when take_subcommand finds nothing further.
    while (true) {
      SCOPED_TRACE("level " + std::to_string(depth));
      EXPECT_EQ(level.get(kVerbose), c.verbose);
      EXPECT_EQ(level.get(kColor), c.color);
      // The root must not be asked for this one: config declares it, and reading it from above
      // throws AccessMismatch.
      if (depth >= 1 && level.command().name == "config") {
        EXPECT_EQ(level.get(kConfigFile).value_or(""), c.config_file);
      }
      auto sub = level.take_subcommand();
      if (!sub) break;
      level = sub->matches;
      ++depth;
    }
    // Guards against a walk that stops at the root and so proves nothing about the levels below.
    EXPECT_GE(depth, 1U);
  }
}

TEST(Globals, KeepTheRulesOfTheirCommand) {
  // Unlike the counted flag, an option with a value may occur once on the whole path: "--color
  // never" on the root and "--color auto" on install clash, although they stand on different
  // levels.
  const struct {
    Argv argv;
    string_view error;
  } cases[] = {
      {{"pkg", "--color", "never", "install", "a", "--color", "auto"},
       "error: the argument '--color <WHEN>' cannot be used multiple times"},
      {{"pkg", "install", "a", "--color", "sometimes"},
       "error: invalid value 'sometimes' for '--color <WHEN>': possible values are auto, always, never"},
      // A global argument reaches down, never up or across.
      {{"pkg", "--config-file", "c", "config", "get", "k"}, "error: unexpected argument '--config-file' found"},
      {{"pkg", "install", "--config-file", "c", "a"}, "error: unexpected argument '--config-file' found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.argv));
    auto parsed = cmdline::parse(kPkg, c.argv.span());
    ASSERT_FALSE(parsed);
    // Only the first line is compared, without the usage and hint below it. If there is no line
    // feed, find gives npos and substr keeps the whole text.
    const std::string rendered = parsed.error().render();
    EXPECT_EQ(rendered.substr(0, rendered.find('\n')), c.error);
  }
}

TEST(Globals, ReadingOneThatNoLevelAboveDeclaresIsAnAccessMismatch) {
  auto parsed = cmdline::parse(kPkg, Argv{"pkg", "config", "get", "k"}.span());
  ASSERT_TRUE(parsed);
  auto config = parsed->root().take_subcommand();
  ASSERT_TRUE(config);
  EXPECT_THROW((void)parsed->root().get(kConfigFile), cmdline::AccessMismatch);  // declared below, not above
  EXPECT_THROW((void)config->matches.get(kDryRun), cmdline::AccessMismatch);     // a sibling's, not global
  // The declaring level may read its own argument even when it was not given.
  EXPECT_NO_THROW((void)config->matches.get(kConfigFile));
}

// Global and required together: the check for presence has to wait until the words of the
// subcommands are read.
constexpr auto kToken = cmdline::option("token", "TOKEN").global().required();
constexpr Arg kLoginArgs[] = {kToken};
constexpr Command kLoginSubs[] = {{.name = "push"}};
constexpr Command kLogin{.name = "tool", .args = kLoginArgs, .subcommands = kLoginSubs};

TEST(Globals, ARequiredOneMayBeGivenAtAnyDepthButMustBeGiven) {
  auto after = cmdline::parse(kLogin, Argv{"tool", "push", "--token", "t"}.span());
  ASSERT_TRUE(after) << after.error().render();
  // Typed after push, yet read from the root that declares it.
  EXPECT_EQ(after->root().get(kToken), "t");

  // The usage line names the deepest command reached, "tool push", not the root that declares the
  // argument.
  auto missing = cmdline::parse(kLogin, Argv{"tool", "push"}.span());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().render(),
            "error: the following required argument was not provided:\n  --token <TOKEN>\n\n"
            "Usage: tool push [OPTIONS]\n\nFor more information, try '--help'.\n");
}

TEST(Globals, AreListedInTheHelpOfEverySubcommandBelow) {
  // Inherited options are listed from the outermost level inwards, before the command's own help
  // option.
  const std::string expected =
      "Usage: pkg config get [OPTIONS] <KEY>\n"
      "\n"
      "Arguments:\n"
      "  <KEY>\n"
      "\n"
      "Options:\n"
      "  -v, --verbose             More detail\n"
      "      --color <WHEN>        [default: auto] [possible values: auto, always, never]\n"
      "      --config-file <FILE>\n"
      "  -h, --help                Print help\n";
  // Three routes to the same page: the help option, help from the root with the full path, and
  // help from config with the rest of the path.
  for (const Argv& argv : {Argv{"pkg", "config", "get", "--help"}, Argv{"pkg", "help", "config", "get"},
                           Argv{"pkg", "config", "help", "get"}}) {
    SCOPED_TRACE(show(argv));
    auto parsed = cmdline::parse(kPkg, argv.span());
    // A help request comes back as an error whose rendering is the bare page, without an "error:"
    // prefix or a closing hint.
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().message(), expected);
    EXPECT_EQ(parsed.error().render(), expected);
  }
}


namespace globals_check {

constexpr Arg kRootArgs[] = {
    cmdline::flag("verbose").short_name('v').global(),
    cmdline::option("output", "FILE").short_name('V').global(),
    {.id = "where", .value_name = "WHERE", .index = 1, .global = true},
};
// Clashes with the root on purpose: quiet takes the short name "-v", verbose reuses an id under
// another long name, and output repeats both id and long name, of which the long name is reported.
constexpr Arg kShowArgs[] = {
    cmdline::flag("quiet").short_name('v'),
    cmdline::option("verbose", "LEVEL").long_name("level"),
    cmdline::option("output", "FILE"),
};
// The version text brings a built-in argument with the short name "-V", which collides with the
// root's output option.
constexpr Command kShowSubs[] = {{.name = "show", .version = "1.0", .args = kShowArgs}};
constexpr Command kTool{.name = "tool", .args = kRootArgs, .subcommands = kShowSubs};

TEST(Globals, TheDefinitionCheckRefusesClashesBelowAndGlobalPositionals) {
  // The order is part of the expectation: the root's problem first, then those of show in
  // declaration order, with the built-in version argument last.
  const std::vector<std::string> expected = {
      "tool: argument 'where': a global positional; only an option is accepted after its command's subcommands",
      "tool show: argument 'quiet': short name '-v' also used by the global argument 'verbose' of a command above",
      "tool show: argument 'verbose': id 'verbose' also used by the global argument 'verbose' of a command above",
      "tool show: argument 'output': long name '--output' also used by the global argument 'output' of a command "
      "above",
      "tool show: argument 'version': short name '-V' also used by the global argument 'output' of a command above",
  };
  EXPECT_EQ(testing_problems::described_problems(kTool), expected);
}

}  // namespace globals_check
}  // namespace globals_test
