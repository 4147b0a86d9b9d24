// Deprecated names: an option, alias or subcommand listed as going away still works and warns once, naming
// what to use instead, and is left out of help, pages and completion; a removed one is refused, naming
// where it went; and a list the tree cannot honour is refused by the definition check.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "argv.h"
#include "described_problems.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/completion.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/help.h"
#include "ivrel/cmdline/manpage.h"
#include "ivrel/cmdline/parse.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace deprecation_test {

using cmdline::Arg;
using cmdline::Command;
using cmdline::Deprecation;
using std::string_view;
using testing_argv::Argv;
using testing_argv::show;

constexpr auto kColor = cmdline::option("color", "WHEN");
constexpr auto kOld = cmdline::flag("old");
constexpr auto kNew = cmdline::flag("new");
constexpr auto kLabel = cmdline::repeated_option("tag", "TAG");
constexpr auto kQuiet = cmdline::flag("quiet").global();
constexpr auto kTarget = cmdline::positional("target", "TARGET", 1);
constexpr Arg kRootArgs[] = {kColor, kOld, kNew, kLabel, kQuiet};
constexpr Arg kTargetArgs[] = {kTarget};
constexpr std::string_view kRemoveAliases[] = {"rm", "del"};
constexpr Command kSubs[] = {
    {.name = "install", .args = kTargetArgs},
    {.name = "fetch", .about = "Fetches and installs", .args = kTargetArgs},
    {.name = "remove", .aliases = kRemoveAliases, .args = kTargetArgs},
};
constexpr Deprecation kDeprecated[] = {
    {.name = "--colour", .replacement = "--color"},  // a spelling the command does not take
    {.name = "-c", .replacement = "--color"},
    {.name = "--old", .replacement = "--new"},        // an option it still takes
    {.name = "--label", .replacement = "--tag"},
    {.name = "--silent", .replacement = "--quiet"},   // a global one, given below
    {.name = "--legacy", .replacement = "pkg migrate", .removed = true},
    {.name = "fetch", .replacement = "install"},      // a subcommand
    {.name = "rm", .replacement = "remove"},          // an alias
    {.name = "erase", .replacement = "remove"},
    {.name = "delete", .replacement = "del"},         // stands for an alias
    {.name = "purge", .replacement = "remove --all", .removed = true},
    {.name = "wipe", .removed = true},
};
constexpr cmdline::Deprecations kDeprecations{kDeprecated};
constexpr Command kPkg{.name = "pkg", .args = kRootArgs, .subcommands = kSubs, .deprecated = &kDeprecations};
constexpr Command kPkgNeedsOne{
    .name = "pkg", .subcommand_required = true, .args = kRootArgs, .subcommands = kSubs, .deprecated = &kDeprecations};
static_assert(cmdline::is_well_formed(kPkg));

struct Case {
  Argv argv;
  string_view outcome;  // what was read, then each warning after " | "; or the error's message
};

constexpr Case kCases[] = {
    {{"pkg", "--color=auto", "install", "x"}, "install x color=auto"},
    {{"pkg", "--colour=auto", "install", "x"}, "install x color=auto | '--colour' is deprecated; use '--color' instead"},
    {{"pkg", "--colour", "never", "install", "x"},
     "install x color=never | '--colour' is deprecated; use '--color' instead"},
    {{"pkg", "-c", "always", "install", "x"}, "install x color=always | '-c' is deprecated; use '--color' instead"},
    {{"pkg", "--old", "install", "x"}, "install x old | '--old' is deprecated; use '--new' instead"},
    // One warning a name, however often it is given; each name its own, in the order first given.
    {{"pkg", "--label", "a", "--tag", "b", "--label", "c", "rm", "x"},
     "remove x tags=a,b,c | '--label' is deprecated; use '--tag' instead | 'rm' is deprecated; use 'remove' instead"},
    {{"pkg", "install", "--silent", "x"}, "install x quiet | '--silent' is deprecated; use '--quiet' instead"},
    {{"pkg", "delete", "x"}, "remove x | 'delete' is deprecated; use 'del' instead"},
    {{"pkg", "fetch", "x"}, "fetch x | 'fetch' is deprecated; use 'install' instead"},
    {{"pkg", "erase", "x"}, "remove x | 'erase' is deprecated; use 'remove' instead"},
    {{"pkg", "remove", "x"}, "remove x"},
    // Removed: refused, saying where it went, with no tip of a similar name.
    {{"pkg", "--legacy"}, "error: '--legacy' was removed; use 'pkg migrate' instead"},
    {{"pkg", "purge"}, "error: 'purge' was removed; use 'remove --all' instead"},
    {{"pkg", "wipe"}, "error: 'wipe' was removed"},
    // A name that is none of them is as unknown as ever, and no tip names a deprecated one.
    {{"pkg", "--colours"}, "error: unexpected argument '--colours' found"},
    {{"pkg", "--ol"}, "error: unexpected argument '--ol' found"},
    {{"pkg", "fetc"}, "error: unrecognized subcommand 'fetc'"},
};

std::string outcome(const Argv& argv) {
  auto parsed = cmdline::parse(kPkg, argv.span());
  if (!parsed) {
    const std::string rendered = parsed.error().render();
    EXPECT_EQ(rendered.find("'--old'"), std::string::npos) << rendered;
    EXPECT_EQ(rendered.find("'fetch'"), std::string::npos) << rendered;
    if (parsed.error().message().find("was removed") != std::string::npos) {
      EXPECT_EQ(parsed.error().render().find("tip:"), std::string::npos) << parsed.error().render();
    }
    return "error: " + parsed.error().message();
  }
  cmdline::ArgMatches root = parsed->root();
  std::string out;
  auto sub = root.take_subcommand();
  if (sub) {
    out += std::string(sub->name) + ' ' + std::string(*sub->matches.get(kTarget));
    if (sub->matches.get(kQuiet)) out += " quiet";
  }
  if (const auto color = root.get(kColor)) out += " color=" + std::string(*color);
  if (root.get(kNew)) out += " new";
  if (root.get(kOld)) out += " old";
  std::string tags;
  for (const string_view tag : root.get(kLabel)) tags += (tags.empty() ? "" : ",") + std::string(tag);
  if (!tags.empty()) out += " tags=" + tags;
  for (const std::string& warning : parsed->warnings()) out += " | " + warning;
  return out;
}

TEST(Deprecation, StillWorksAndWarnsOnce) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(show(c.argv.span()));
    EXPECT_EQ(outcome(c.argv), c.outcome);
  }
}

TEST(Deprecation, LeftOutOfHelpPagesAndCompletion) {
  const std::string help = cmdline::render_help(kPkg, "pkg");
  EXPECT_EQ(help.find("fetch"), std::string::npos) << help;
  const auto none = cmdline::parse(kPkgNeedsOne, Argv{"pkg"}.span());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message(),
            "'pkg' requires a subcommand but one was not provided\n  [subcommands: install, remove, help]");
  EXPECT_EQ(help.find("--old"), std::string::npos) << help;
  EXPECT_NE(help.find("--new"), std::string::npos) << help;
  EXPECT_NE(help.find("install"), std::string::npos) << help;

  std::string pages;
  for (const cmdline::ManPage& page : cmdline::render_manpages(kPkg, {.date = "2027-01-04"})) {
    EXPECT_NE(page.name, "pkg-fetch");
    pages += page.text;
  }
  EXPECT_EQ(pages.find("fetch"), std::string::npos);
  EXPECT_EQ(pages.find("\\-\\-old"), std::string::npos);

  // The walk knows every name typed in full, old ones too; what is offered leaves them out.
  const std::string bash = cmdline::render_completion(kPkg, cmdline::Shell::bash);
  for (const string_view known : {"'0 fetch'", "'0 erase'", "'0 --old'", "'0 --colour'", "'0 -c'"}) {
    EXPECT_NE(bash.find(known), std::string::npos) << known;
  }
  for (const string_view offered : {"_pkg_c 'fetch'", "'--old'", "'--colour'", "'--silent'"}) {
    const std::string offers = bash.substr(bash.find("_pkg_subs()"), bash.find("_pkg_walk()") - bash.find("_pkg_subs()"));
    EXPECT_EQ(offers.find(offered), std::string::npos) << offered;
  }
  const std::string fish = cmdline::render_completion(kPkg, cmdline::Shell::fish);
  const std::string fish_offers = fish.substr(fish.find("function __pkg_subs"));
  EXPECT_EQ(fish_offers.find("'fetch'"), std::string::npos);
  EXPECT_EQ(fish_offers.find("'--old'"), std::string::npos);
}

TEST(Deprecation, ListsTheTreeCannotHonourAreRefused) {
  constexpr Deprecation kBroken[] = {
      {.name = "--colour"},                                      // no replacement
      {.name = "--colour", .replacement = "--colours"},          // stands for nothing
      {.name = "--color", .replacement = "x", .removed = true},  // removed, yet taken
  };
  constexpr Arg kArgs[] = {kColor};
  const cmdline::Deprecations broken_list{kBroken};
  const Command tool{.name = "tool", .args = kArgs, .deprecated = &broken_list};
  EXPECT_EQ(testing_problems::described_problems(tool), (std::vector<std::string>{
                           "tool: deprecated name '--colour': names nothing to use instead",
                           "tool: deprecated name '--colour': stands for '--colours', which the command does not take",
                           "tool: removed name '--color': still a name the command takes",
                       }));
}

}  // namespace deprecation_test
