// Records: a package tool's whole command line as structs, one per command,
// the tree made from them and every value kind read into their members.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "argv.h"
#include "ivrel/cmdline/environment.h"
#include "ivrel/cmdline/help.h"
#include "ivrel/cmdline/records.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace records_test {

using cmdline::ValueType;
using testing_argv::Argv;
using testing_argv::show;

// Describes a package tool's command line as plain structs, whose static descriptions tie
// arguments to the members they fill, and checks what is made from them. Pkg is the root: its
// variant holds Install, Config or Exec, and Config nests an optional variant of its own. The
// tests inspect the tree made from Pkg, parse whole command lines into it, and compare text and
// status where no record results. The last part parses with trees written by hand and passes the
// matches to Actions, which checks reading apart from the tree a record makes itself.
enum class Color { auto_, always, never };
// The names stand in the order of the enumerators, and a name's position picks the value: "never"
// is third in both and is read as Color::never. Change both lists together.
constexpr cmdline::Choice kColors[] = {{"auto"}, {"always"}, {"never"}};
enum class Prefer { newest, stable };
constexpr cmdline::Choice kPrefers[] = {{"newest"}, {"stable"}};
// Holds the identifier of the other argument, not its spelling, hence no dashes.
constexpr std::string_view kDryRunConflicts[] = {"yes"};

// The initialisers are not the command line's defaults: jobs starts at 0 but its argument defaults
// to "1", and prefer starts at newest but its argument defaults to "stable".
struct Install {
  std::vector<std::string> names;
  std::int64_t jobs = 0;
  bool dry_run = false;
  bool yes = false;
  Prefer prefer = Prefer::newest;
  // The argument is neither required nor given a default, so the member must be able to hold
  // nothing.
  std::optional<double> min_score;
  static constexpr auto description = cmdline::describe(
      {.name = "install", .about = "Installs packages"},
      cmdline::field(cmdline::positional_list("names", "NAME", 1).required(), &Install::names),
      cmdline::field(
          cmdline::option<ValueType::i64>("jobs", "N").short_name('j').range(-1, 64).default_value("1"),
          &Install::jobs),
      cmdline::field(cmdline::flag("dry-run").conflicts_with(kDryRunConflicts), &Install::dry_run),
      cmdline::field(cmdline::flag("yes").short_name('y'), &Install::yes),
      cmdline::field(cmdline::option<Prefer>("prefer", "WHICH", kPrefers).default_value("stable"), &Install::prefer),
      cmdline::field(cmdline::option<ValueType::f64>("min-score", "SCORE").range("0", "1"), &Install::min_score));
};

struct ConfigGet {
  std::string_view key;  // a view of the command line, which outlives the record here
  static constexpr auto description = cmdline::describe(
      {.name = "get"}, cmdline::field(cmdline::positional("key", "KEY", 1).required(), &ConfigGet::key));
};
struct ConfigSet {
  std::string key;
  std::string value;
  static constexpr auto description = cmdline::describe(
      {.name = "set"},
      cmdline::field(cmdline::positional("key", "KEY", 1).required(), &ConfigSet::key),
      cmdline::field(cmdline::positional("value", "VALUE", 2).required(), &ConfigSet::value));
};
struct Config {
  // The description below gives the variant to subcommands(), so its alternatives become the
  // commands under `pkg config`.
  std::optional<std::variant<ConfigGet, ConfigSet>> action;  // optional: `pkg config` alone lists
  std::optional<cmdline::Path> file;
  static constexpr auto description = cmdline::describe(
      {.name = "config", .about = "Reads or writes settings"},
      cmdline::field(cmdline::option<ValueType::path>("file", "FILE"), &Config::file),
      cmdline::subcommands("action", &Config::action));
};

struct Exec {
  // Filled from `--timeout`, else from PKG_TIMEOUT, else with 30.
  std::uint32_t timeout = 0;
  std::vector<std::uint64_t> ports;
  std::string program;
  // Takes every word after PROGRAM, even those that look like options of exec itself.
  std::vector<std::string> args;
  static constexpr auto description = cmdline::describe(
      {.name = "exec"},
      cmdline::field(
          cmdline::option<ValueType::u32>("timeout", "SECONDS").env("PKG_TIMEOUT").default_value("30"), &Exec::timeout),
      cmdline::field(cmdline::repeated_option<ValueType::u64>("port", "PORT"), &Exec::ports),
      cmdline::field(cmdline::positional("program", "PROGRAM", 1).required(), &Exec::program),
      cmdline::field(cmdline::passed_on_list("args", "ARG", 2), &Exec::args));
};

struct Pkg {
  // Counts occurrences rather than holding a flag. The argument is global, so it may also follow
  // the subcommand, and both places add to one count.
  std::uint64_t verbose = 0;
  Color color = Color::auto_;
  std::optional<std::string> root;
  // The order of the alternatives is the order of the tree's subcommands: Config is second, so it
  // is found at index 1. Without an optional around it, a subcommand must be given.
  std::variant<Install, Config, Exec> command;
  static constexpr auto description = cmdline::describe(
      {.name = "pkg", .about = "Manages packages", .version = "1.0"},
      cmdline::field(cmdline::counted_flag("verbose").short_name('v').global(), &Pkg::verbose),
      cmdline::field(cmdline::option<Color>("color", "WHEN", kColors).default_value("auto").global(), &Pkg::color),
      cmdline::field(cmdline::option("root", "DIR").env("PKG_ROOT"), &Pkg::root),
      cmdline::subcommands("command", &Pkg::command));
};

TEST(Records, MakeTheTreeTheyDescribe) {
  const cmdline::Command& tree = cmdline::tree_of<Pkg>;
  EXPECT_EQ(tree.name, "pkg");
  // Only the described arguments are counted; `--version` is accepted as well but is not among
  // them.
  ASSERT_EQ(tree.args.size(), 3U);
  EXPECT_EQ(tree.args[1].id, "color");
  ASSERT_EQ(tree.subcommands.size(), 3U);
  EXPECT_EQ(tree.subcommands[1].name, "config");
  // A variant member needs a subcommand; an optional one does not.
  EXPECT_TRUE(tree.subcommand_required);
  EXPECT_FALSE(tree.subcommands[1].subcommand_required);
  // The caller passes the full path "pkg install", since the command itself is only named
  // "install". The expected text also pins that Pkg's global options are not listed here.
  EXPECT_EQ(cmdline::render_help(tree.subcommands[0], "pkg install"),
            "Installs packages\n\nUsage: pkg install [OPTIONS] <NAME>...\n\nArguments:\n  <NAME>...\n\nOptions:\n"
            "  -j, --jobs <N>           [default: 1] [range: -1..=64]\n"
            "      --dry-run\n"
            "  -y, --yes\n"
            "      --prefer <WHICH>     [default: stable] [possible values: newest, stable]\n"
            "      --min-score <SCORE>  [range: 0..=1]\n"
            "  -h, --help               Print help\n");
}

TEST(Records, ReadEveryValueKindIntoTheirMembers) {
  // `-vv` before the subcommand and `-v` after it add up to 3. `-1` is taken as the value of
  // `--jobs`, at the lower end of its range, and not as an option. `--prefer newest` replaces the
  // default "stable".
  const Argv argv{"pkg", "-vv", "--root=/srv", "install", "a", "b", "--jobs", "-1", "--color", "never",
                  "-v", "--prefer", "newest", "--min-score", "0.5", "--dry-run"};
  const auto pkg = cmdline::parse_record<Pkg>(argv.span());
  ASSERT_TRUE(pkg) << pkg.error().render();
  EXPECT_EQ(pkg->verbose, 3U);
  EXPECT_EQ(pkg->color, Color::never);
  EXPECT_EQ(pkg->root, "/srv");
  const auto* install = std::get_if<Install>(&pkg->command);
  // Ends the test if another alternative was read, before the pointer is used below.
  ASSERT_NE(install, nullptr);
  EXPECT_EQ(install->names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(install->jobs, -1);
  EXPECT_TRUE(install->dry_run);
  // A flag that isn't given reads as false, so it needs neither a default nor an optional member.
  EXPECT_FALSE(install->yes);
  EXPECT_EQ(install->prefer, Prefer::newest);
  // 0.5 has an exact binary form, so comparing for equality is sound.
  EXPECT_EQ(install->min_score, 0.5);

  const Argv config{"pkg", "config", "--file", "a b.toml", "get", "user.name"};
  const auto got = cmdline::parse_record<Pkg>(config.span());
  ASSERT_TRUE(got) << got.error().render();
  const auto& read = std::get<Config>(got->command);
  EXPECT_EQ(read.file, cmdline::Path{"a b.toml"});
  ASSERT_TRUE(read.action);
  EXPECT_EQ(std::get<ConfigGet>(*read.action).key, "user.name");
  EXPECT_EQ(got->color, Color::auto_);
  // Unlike color, root has no default, so its absence stays visible as an empty optional.
  EXPECT_EQ(got->root, std::nullopt);

  const Argv listing{"pkg", "config"};
  const auto listed = cmdline::parse_record<Pkg>(listing.span());
  ASSERT_TRUE(listed) << listed.error().render();
  // The outer variant holds Config, while the optional inside it is empty: `pkg config` alone is a
  // complete command line.
  EXPECT_FALSE(std::get<Config>(listed->command).action);

  // Passed in explicitly, so the expected values don't depend on the environment the test runs in.
  // Each entry has the form NAME=value.
  const cmdline::Environment environment({"PKG_TIMEOUT=5", "PKG_ROOT=/opt"});
  // The first two `--port` belong to exec and collect 80 and 443. After the program `make`, the
  // third is an ordinary word and goes to args together with `-j2`.
  const Argv run{"pkg", "exec", "--port", "80", "--port", "443", "make", "--port", "-j2"};
  const auto ran = cmdline::parse_record<Pkg>(run.span(), environment);
  ASSERT_TRUE(ran) << ran.error().render();
  EXPECT_EQ(ran->root, "/opt");
  const auto& tail = std::get<Exec>(ran->command);
  EXPECT_EQ(tail.timeout, 5U);
  EXPECT_EQ(tail.ports, (std::vector<std::uint64_t>{80, 443}));
  EXPECT_EQ(tail.program, "make");
  EXPECT_EQ(tail.args, (std::vector<std::string>{"--port", "-j2"}));
}

// What is not a record comes back to be shown, with its status, as parse gives it.
TEST(Records, GiveWhatToShowInstead) {
  struct Case {
    Argv argv;
    std::string_view first_line;
    int status;
  };
  // A request such as `--version` also yields no record, but with status 0, while a refused
  // command line has status 2. The score 1.5 lies above the upper bound 1.
  const Case cases[] = {
      {{"pkg", "--version"}, "pkg 1.0", 0},
      {{"pkg"}, "error: 'pkg' requires a subcommand but one was not provided", 2},
      {{"pkg", "install", "x", "--dry-run", "-y"}, "error: the argument '--dry-run' cannot be used with '--yes'", 2},
      {{"pkg", "install", "x", "--min-score", "1.5"},
       "error: invalid value '1.5' for '--min-score <SCORE>': 1.5 is not in 0..=1", 2},
      {{"pkg", "config", "set", "k"}, "error: the following required argument was not provided:", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.argv));
    const auto pkg = cmdline::parse_record<Pkg>(c.argv.span());
    ASSERT_FALSE(pkg);
    const std::string text = pkg.error().render();
    // Compares the first line only; a missing argument's name, for one, would come on a later
    // line. Without a line break, find gives npos and substr keeps the whole text.
    EXPECT_EQ(text.substr(0, text.find('\n')), c.first_line);
    EXPECT_EQ(pkg.error().exit_code(), c.status);
  }
}

// Matches of another tree are read by identifier and name; what the record needs and they lack is a
// failure of the reading, the first member's deciding.
constexpr cmdline::Arg kOtherKey[] = {cmdline::positional("key", "KEY", 1).required()};
// Both are optional here but required by ConfigSet, so `other set k` parses and fails only when
// the record is read.
constexpr cmdline::Arg kOtherLoose[] = {cmdline::positional("key", "KEY", 1), cmdline::positional("value", "VALUE", 2)};
// The same identifier as ConfigGet's key, but read as a number where the record has a text.
constexpr cmdline::Arg kOtherKeyAsNumber[] = {cmdline::positional<ValueType::u64>("key", "KEY", 1)};
// "unset" has no alternative in the Actions variant, so it parses and then finds no record to
// fill.
constexpr cmdline::Command kOtherCommands[] = {{.name = "get", .args = kOtherKey},
                                               {.name = "set", .args = kOtherLoose},
                                               {.name = "unset", .args = kOtherKey}};
constexpr cmdline::Command kOther{.name = "other", .subcommands = kOtherCommands};
constexpr cmdline::Command kNumberedCommands[] = {{.name = "get", .args = kOtherKeyAsNumber}};
constexpr cmdline::Command kNumbered{.name = "other", .subcommands = kNumberedCommands};
// Its own name, "actions", differs from the "other" of the trees it is read from: the root's name
// plays no part in the reading, while the subcommands' names pick the alternative.
struct Actions {
  std::optional<std::variant<ConfigGet, ConfigSet>> action;
  static constexpr auto description =
      cmdline::describe({.name = "actions"}, cmdline::subcommands("action", &Actions::action));
};

TEST(Records, ReadMatchesOfAnotherTreeByName) {
  const Argv get{"other", "get", "k"};
  // Not const, because reading the record takes values out of these matches.
  auto parsed = cmdline::parse(kOther, get.span());
  ASSERT_TRUE(parsed);
  const auto action = cmdline::read_record<Actions>(parsed->root());
  ASSERT_TRUE(action) << action.error().render();
  EXPECT_EQ(std::get<ConfigGet>(*action->action).key, "k");
  // Reading takes what it reads, as the `take_*` readers do.
  const auto again = cmdline::read_record<Actions>(parsed->root());
  ASSERT_TRUE(again);
  // The subcommand was taken by the first reading and now counts as absent, which an optional
  // member accepts.
  EXPECT_FALSE(again->action);

  struct Case {
    Argv argv;
    cmdline::ErrorKind kind;
    std::string_view message;
  };
  // With `other set` both key and value are missing, and key is reported because its field comes
  // first in ConfigSet.
  const Case cases[] = {
      {{"other", "unset", "k"}, cmdline::ErrorKind::invalid_subcommand, "the subcommand 'unset' wasn't recognized"},
      {{"other", "set"}, cmdline::ErrorKind::missing_required_argument,
       "the following required argument was not provided: key"},
      {{"other", "set", "k"}, cmdline::ErrorKind::missing_required_argument,
       "the following required argument was not provided: value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.argv));
    auto matched = cmdline::parse(kOther, c.argv.span());
    // The other tree must accept each line, so that the refusal below comes from the reading
    // alone.
    ASSERT_TRUE(matched);
    const auto refused = cmdline::read_record<Actions>(matched->root());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), c.kind);
    EXPECT_EQ(refused.error().message(), c.message);
  }
  // The same emptied matches as above, but a bare variant cannot stand for no subcommand, so this
  // is an error where the optional gave an empty value.
  const auto missing = cmdline::read_subcommand<std::variant<ConfigGet, ConfigSet>>(parsed->root());
  ASSERT_FALSE(missing);  // taken above
  EXPECT_EQ(missing.error().kind(), cmdline::ErrorKind::missing_subcommand);
}

TEST(Records, ReadingAnIdentifierUnderAnotherTypeIsAFaultOfTheProgram) {
  const Argv get{"other", "get", "5"};
  auto parsed = cmdline::parse(kNumbered, get.span());
  ASSERT_TRUE(parsed);
  // Throws instead of returning an error, since no user input could put it right: "5" parsed well,
  // and it is the tree and the record that disagree on the type. The cast discards the unused
  // result.
  EXPECT_THROW((void)cmdline::read_record<Actions>(parsed->root()), cmdline::AccessMismatch);
}

}  // namespace records_test
