// Values from environment variables: after the command line, before the default,
// with their source; errors that name the variable; help that shows its value.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "argv.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/command_line.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/parse.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace environment_test {

using cmdline::Arg;
using cmdline::Command;
using cmdline::Environment;
using cmdline::ValueSource;
using cmdline::ValueType;
using std::string_view;
using testing_argv::Argv;
using testing_argv::show;

// An entry splits at its first '=', so "SPLIT=a=b" is the name SPLIT with the value "a=b".
// "NOEQUALS" has no '=' and therefore no name to find.
TEST(Environment, FindsAVariableByItsWholeName) {
  // PKG_ROOT stands before PKG, so a search that accepted a mere prefix would answer "PKG" with
  // the wrong entry.
  const Environment environment({"PKG_ROOT=/srv/pkg", "PKG=short", "EMPTY=", "NOEQUALS", "=C:=C:\\dir",
                                 "PKG_ROOT=second", "SPLIT=a=b"});
  EXPECT_EQ(environment.find("PKG_ROOT"), "/srv/pkg");  // the first of two
  EXPECT_EQ(environment.find("PKG"), "short");
  EXPECT_EQ(environment.find("EMPTY"), "");
  EXPECT_EQ(environment.find("SPLIT"), "a=b");
  EXPECT_EQ(environment.find("NOEQUALS"), std::nullopt);
  EXPECT_EQ(environment.find("PKG_"), std::nullopt);
  // The entry "=C:=C:\\dir" starts with '=', yet neither the empty name nor "=C:" reaches it.
  EXPECT_EQ(environment.find(""), std::nullopt);
  EXPECT_EQ(environment.find("=C:"), std::nullopt);
  const Environment none;
  EXPECT_EQ(none.find("PKG_ROOT"), std::nullopt);

  // A copy views its own texts.
  std::optional<string_view> copied;
  {
    // The copy lives only to the end of this block. `copied` is a view into it and must not be
    // read after that.
    const Environment copy = environment;  // NOLINT: the copy is the point
    copied = copy.find("PKG");
    // Both views read "short", so comparing the texts would prove nothing. Only their addresses
    // show that the copy holds its own characters.
    EXPECT_NE(copied->data(), environment.find("PKG")->data());
  }
  // The original must still answer once the copy has been destroyed.
  EXPECT_EQ(environment.find("PKG"), "short");
}

// As the system reads names: on Windows without regard to their case.
TEST(Environment, FindsANameAsTheSystemReadsIt) {
  // The name is in mixed case, so neither the upper-case nor the lower-case query below equals it
  // exactly.
  const Environment environment({"Pkg_Root=/srv/pkg"});
#ifdef _WIN32
  EXPECT_EQ(environment.find("PKG_ROOT"), "/srv/pkg");
  EXPECT_EQ(environment.find("pkg_root"), "/srv/pkg");
#else
  EXPECT_EQ(environment.find("PKG_ROOT"), std::nullopt);
  EXPECT_EQ(environment.find("pkg_root"), std::nullopt);
#endif
  EXPECT_EQ(environment.find("Pkg_Root"), "/srv/pkg");
}

// It has neither a default nor a requirement, so its value and its source are both optional when
// read.
constexpr auto kRoot = cmdline::option<ValueType::path>("root", "PATH").env("PKG_ROOT").help("Where packages live");
// The default is given as text and converted like a typed value. Both ends of the range belong to
// it: 1 and 64 pass, 0 is refused.
constexpr auto kJobs = cmdline::option<ValueType::i64>("jobs", "N").range(1, 64).default_value("4").env("PKG_JOBS");
// A variable satisfies the requirement as well as an option does. With its value hidden, help
// prints the variable's name alone.
constexpr auto kToken = cmdline::option("token", "TOKEN").required().env("PKG_TOKEN", /*hide_value=*/true);
constexpr Arg kInstallArgs[] = {kRoot, kJobs, kToken};
constexpr Command kInstall{.name = "install", .args = kInstallArgs};
static_assert(cmdline::is_well_formed(kInstall));

// `root` may be missing, so its value and source are optional. `jobs` falls back to its default,
// so both are present in each row.
struct Case {
  Argv argv;
  std::vector<std::string> variables;
  std::optional<string_view> root;
  std::optional<ValueSource> root_source;
  std::int64_t jobs;
  ValueSource jobs_source;
};

TEST(Environment, GivesWhatTheCommandLineDoesNotBeforeTheDefault) {
  const Case cases[] = {
      {{"install", "--token", "t"}, {}, std::nullopt, std::nullopt, 4, ValueSource::default_value},
      {{"install", "--token", "t"}, {"PKG_ROOT=/srv", "PKG_JOBS=8"}, "/srv", ValueSource::environment, 8,
       ValueSource::environment},
      {{"install", "--token", "t", "--root", "/x", "--jobs", "2"}, {"PKG_ROOT=/srv", "PKG_JOBS=8"}, "/x",
       ValueSource::command_line, 2, ValueSource::command_line},
      // A variable set to nothing is a value, as the shell's `PKG_ROOT= pkg` means it.
      {{"install"}, {"PKG_ROOT=", "PKG_TOKEN=secret"}, "", ValueSource::environment, 4, ValueSource::default_value},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.argv));
    // Declared before `parsed`, so it is destroyed after it; the root is read as a view, not as an
    // owned string.
    const Environment environment(c.variables);
    auto parsed = cmdline::parse(kInstall, c.argv.span(), environment);
    ASSERT_TRUE(parsed) << parsed.error().render();
    const cmdline::ArgMatches matches = parsed->root();
    EXPECT_EQ(matches.get(kRoot), c.root);
    EXPECT_EQ(matches.source(kRoot), c.root_source);
    EXPECT_EQ(matches.get(kJobs), c.jobs);
    EXPECT_EQ(matches.source(kJobs), c.jobs_source);
    // The identifier as text must give the same source as the handle does.
    EXPECT_EQ(matches.source("jobs"), c.jobs_source);
  }
}

// The rows with a bad value also set PKG_TOKEN; otherwise the missing required token could be the
// error reported. The last row sets nothing and expects just that error, with no variable named in
// it.
TEST(Environment, ABadValueNamesItsVariable) {
  const struct {
    std::vector<std::string> variables;
    string_view error;
  } cases[] = {
      {{"PKG_TOKEN=t", "PKG_JOBS=0"},
       "error: invalid value '0' for '--jobs <N>' from the environment variable 'PKG_JOBS': 0 is not in 1..=64"},
      {{"PKG_TOKEN=t", "PKG_JOBS=many"},
       "error: invalid value 'many' for '--jobs <N>' from the environment variable 'PKG_JOBS': only decimal digits "
       "are allowed"},
      {{"PKG_TOKEN=t", "PKG_ROOT=\xff/srv"},
       "error: invalid value '\\xff/srv' for '--root <PATH>' from the environment variable 'PKG_ROOT': invalid "
       "UTF-8"},
      {{}, "error: the following required argument was not provided:\n  --token <TOKEN>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const Environment environment(c.variables);
    auto parsed = cmdline::parse(kInstall, Argv{"install"}.span(), environment);
    ASSERT_FALSE(parsed);
    const std::string rendered = parsed.error().render();
    // The usage follows the message after a blank line and is cut off here. Without that marker
    // `find` gives npos and `substr` keeps the whole text.
    EXPECT_EQ(rendered.substr(0, rendered.find("\n\nUsage:")), c.error);
  }
}

TEST(Environment, HelpShowsEachVariableWithItsValueUnlessHidden) {
  // A request for help ends the parse without matches, and the help text arrives as the rendered
  // error. EXPECT is used since ASSERT cannot return from a lambda that gives a value; the empty
  // string then stands for a parse that succeeded.
  const auto help_with = [](std::vector<std::string> variables) {
    const Environment environment(std::move(variables));
    auto parsed = cmdline::parse(kInstall, Argv{"install", "--help"}.span(), environment);
    EXPECT_FALSE(parsed);
    return parsed ? std::string() : parsed.error().render();
  };
  // PKG_JOBS is unset and shows an empty value after its '='. PKG_TOKEN is set, but its line has
  // no '=' at all, so nothing of the secret is printed.
  EXPECT_EQ(help_with({"PKG_ROOT=/srv/pkg", "PKG_TOKEN=secret"}),
            "Usage: install [OPTIONS]\n"
            "\n"
            "Options:\n"
            "      --root <PATH>    Where packages live [env: PKG_ROOT=/srv/pkg]\n"
            "      --jobs <N>       [env: PKG_JOBS=] [default: 4] [range: 1..=64]\n"
            "      --token <TOKEN>  [env: PKG_TOKEN]\n"
            "  -h, --help           Print help\n");
  // A value is shown as every typed word is: what could drive a terminal is escaped.
  const std::string escaped = help_with({"PKG_ROOT=\x1b[2J"});
  // The required token is absent here, and help is still given. This check alone would also pass
  // if the value were dropped, so the next one looks for its escaped form.
  EXPECT_EQ(escaped.find('\x1b'), std::string::npos) << escaped;
  EXPECT_NE(escaped.find("[env: PKG_ROOT=\\u{1b}[2J]"), std::string::npos) << escaped;
}

TEST(Environment, TheProcessLineCarriesItsEnvironmentToTheParse) {
  // The line owns both the words and the environment, so the overload that takes it needs no third
  // argument.
  const cmdline::CommandLine line({"install", "--token", "t"}, Environment({"PKG_ROOT=/from/line"}));
  auto parsed = cmdline::parse(kInstall, line);
  ASSERT_TRUE(parsed) << parsed.error().render();
  EXPECT_EQ(parsed->root().get(kRoot), "/from/line");

  // The view-only overload reads no environment at all.
  auto without = cmdline::parse(kInstall, line.args());
  // The token is among the words, so this parse succeeds without variables, and only the root is
  // missing from it.
  ASSERT_TRUE(without);
  EXPECT_EQ(without->root().get(kRoot), std::nullopt);
}

}  // namespace environment_test
