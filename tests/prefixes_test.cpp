// Unambiguous prefixes, for a tree that asks for them: a start of one subcommand's or long option's name
// selects it, a start of several is refused naming them, and a name given whole comes first.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "argv.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/parse.h"
#include "ivrel/cmdline/prefixes.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace prefixes_test {

using cmdline::Arg;
using cmdline::Command;
using std::string_view;
using testing_argv::Argv;
using testing_argv::show;

constexpr auto kVerbose = cmdline::flag("verbose").global();
constexpr auto kDryRun = cmdline::flag("dry-run");
constexpr auto kDestination = cmdline::option("destination", "DIR");
constexpr auto kColor = cmdline::flag("color").negatable();
constexpr auto kAll = cmdline::flag("all");
constexpr auto kAllFiles = cmdline::flag("all-files");
constexpr Arg kInstallArgs[] = {kDryRun, kDestination, kColor};
constexpr Arg kListArgs[] = {kAll, kAllFiles};
constexpr std::string_view kListAliases[] = {"ls"};
constexpr Command kSubs[] = {
    {.name = "install", .args = kInstallArgs},
    {.name = "info"},
    {.name = "uninstall", .hidden = true},
    {.name = "list", .aliases = kListAliases, .args = kListArgs},
    {.name = "inform"},
};
constexpr cmdline::Deprecation kDeprecated[] = {{.name = "inform", .replacement = "info"}};
constexpr cmdline::Deprecations kDeprecations{kDeprecated};
constexpr Arg kRootArgs[] = {kVerbose};
constexpr Command kPkg{.name = "pkg", .infer_prefixes = &cmdline::prefixes, .args = kRootArgs, .subcommands = kSubs,
                       .deprecated = &kDeprecations};
static_assert(cmdline::is_well_formed(kPkg));
constexpr Command kStrict{.name = "pkg", .args = kRootArgs, .subcommands = kSubs};

struct Case {
  Argv argv;
  string_view outcome;  // "SUBCOMMAND: what it read", or the error's message
};

constexpr Case kCases[] = {
    {{"pkg", "inst"}, "install: dry-run=false destination=none color=false verbose=false"},
    {{"pkg", "install", "--dry"}, "install: dry-run=true destination=none color=false verbose=false"},
    {{"pkg", "i", "--dest=/opt"}, "error: 'i' is the start of more than one subcommand: 'install', 'info'"},
    {{"pkg", "inf"}, "info"},  // a deprecated subcommand is selected whole only
    {{"pkg", "install", "--d"},
     "error: '--d' is the start of more than one argument: '--dry-run', '--destination'"},
    {{"pkg", "install", "--dest", "/opt"}, "install: dry-run=false destination=/opt color=false verbose=false"},
    {{"pkg", "inst", "--dest=/opt"}, "install: dry-run=false destination=/opt color=false verbose=false"},
    // A negation is a name too; a global option is taken below its command.
    {{"pkg", "install", "--no-col", "--verb"}, "install: dry-run=false destination=none color=false verbose=true"},
    {{"pkg", "install", "--co"}, "install: dry-run=false destination=none color=true verbose=false"},
    // A name given whole wins over the longer names it starts.
    {{"pkg", "list", "--all"}, "list: all=true all-files=false"},
    {{"pkg", "list", "--all-"}, "list: all=false all-files=true"},
    {{"pkg", "li"}, "list: all=false all-files=false"},
    // Hidden subcommands and aliases are selected whole only.
    {{"pkg", "uninst"}, "error: unrecognized subcommand 'uninst'"},
    {{"pkg", "uninstall"}, "uninstall"},
    {{"pkg", "l"}, "list: all=false all-files=false"},
    {{"pkg", "ls"}, "list: all=false all-files=false"},
    // The built-ins are names as any other.
    {{"pkg", "install", "--he"}, "help of pkg install"},
    {{"pkg", "he"}, "help"},
    {{"pkg", "help", "inst"}, "help of pkg install"},
    {{"pkg", "help", "in"}, "error: 'in' is the start of more than one subcommand: 'install', 'info'"},
};

std::string outcome(const cmdline::CheckedTree& tree, const Argv& argv) {
  auto parsed = cmdline::parse(tree, argv.span());
  if (!parsed) {
    const cmdline::ParseError& error = parsed.error();
    if (error.kind() != cmdline::ErrorKind::display_help) return "error: " + error.message();
    return error.context().path == "pkg" ? std::string{"help"} : "help of " + error.context().path;
  }
  auto sub = parsed->root().take_subcommand();
  if (!sub) return "(none)";
  const cmdline::ArgMatches& m = sub->matches;
  if (sub->name == "install") {
    const auto destination = m.get(kDestination);
    return "install: dry-run=" + std::string(m.get(kDryRun) ? "true" : "false") +
           " destination=" + (destination ? std::string(*destination) : "none") +
           " color=" + (m.get(kColor) ? "true" : "false") + " verbose=" + (m.get(kVerbose) ? "true" : "false");
  }
  if (sub->name == "list") {
    return "list: all=" + std::string(m.get(kAll) ? "true" : "false") +
           " all-files=" + (m.get(kAllFiles) ? "true" : "false");
  }
  return std::string(sub->name);
}

TEST(Prefixes, AStartOfOneNameSelectsIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(show(c.argv.span()));
    EXPECT_EQ(outcome(kPkg, c.argv), c.outcome);
  }
}

// A tree that does not ask for them takes names whole only.
TEST(Prefixes, OnlyWhereTheTreeAsks) {
  EXPECT_EQ(outcome(kStrict, {"pkg", "inst"}), "error: unrecognized subcommand 'inst'");
  EXPECT_EQ(outcome(kStrict, {"pkg", "install", "--dry"}), "error: unexpected argument '--dry' found");
}

}  // namespace prefixes_test
