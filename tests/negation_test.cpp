// Negatable flags: `--no-NAME` beside `--NAME`, the last of the two given winning, help showing
// "--[no-]NAME", and a tree that cannot hold the negation refused.
#include <gtest/gtest.h>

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
namespace negation_test {

using cmdline::Arg;
using cmdline::Command;
using std::string_view;
using testing_argv::Argv;
using testing_argv::show;

constexpr auto kColor = cmdline::flag("color").negatable().help("Colour the output");
constexpr auto kFetch = cmdline::flag("fetch").negatable().global();
constexpr auto kForce = cmdline::flag("force").short_name('f');
constexpr Arg kSyncArgs[] = {kForce};
constexpr Command kSubs[] = {{.name = "sync", .args = kSyncArgs}};
constexpr Arg kArgs[] = {kColor, kFetch};
constexpr Command kTool{.name = "tool", .args = kArgs, .subcommands = kSubs};
static_assert(cmdline::is_well_formed(kTool));

struct Case {
  Argv argv;
  // What reading gives, or the error's message.
  string_view outcome;
};

constexpr Case kCases[] = {
    {{"tool"}, "color=false (default) fetch=false"},
    {{"tool", "--color"}, "color=true (command line) fetch=false"},
    {{"tool", "--no-color"}, "color=false (command line) fetch=false"},
    // The last of the two wins, however often either is given.
    {{"tool", "--color", "--no-color"}, "color=false (command line) fetch=false"},
    {{"tool", "--no-color", "--color", "--color"}, "color=true (command line) fetch=false"},
    // A global one, negated below the command that declares it.
    {{"tool", "--fetch", "sync", "--no-fetch"}, "color=false (default) fetch=false"},
    {{"tool", "--no-fetch", "sync", "--fetch"}, "color=false (default) fetch=true"},
    // The argument is named by its own name.
    {{"tool", "--no-color=yes"}, "error: unexpected value 'yes' for '--color' found; no more were expected"},
    // A flag that is not negatable has no "--no-" form, and is still given once only.
    {{"tool", "sync", "--no-force"}, "error: unexpected argument '--no-force' found"},
    {{"tool", "sync", "-f", "--force"}, "error: the argument '--force' cannot be used multiple times"},
    {{"tool", "--no-"}, "error: unexpected argument '--no-' found"},
};

std::string outcome(const Argv& argv) {
  auto parsed = cmdline::parse(kTool, argv.span());
  if (!parsed) return "error: " + parsed.error().message();
  const cmdline::ArgMatches root = parsed->root();
  const auto source = [&](const auto& handle) {
    return root.source(handle) == cmdline::ValueSource::command_line ? " (command line)" : " (default)";
  };
  std::string out = "color=" + std::string(root.get(kColor) ? "true" : "false") + source(kColor);
  // A global flag reads the same from the command given below.
  const auto sub = parsed->root().take_subcommand();
  const bool fetch = sub ? sub->matches.get(kFetch) : root.get(kFetch);
  return out + " fetch=" + (fetch ? "true" : "false");
}

TEST(Negation, TheLastFormGivenWins) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(show(c.argv.span()));
    EXPECT_EQ(outcome(c.argv), c.outcome);
  }
}

TEST(Negation, HelpShowsBothForms) {
  const std::string help = cmdline::render_help(kTool, "tool", cmdline::plain_styles);
  EXPECT_NE(help.find("      --[no-]color  Colour the output\n"), std::string::npos) << help;
  EXPECT_NE(help.find("      --[no-]fetch"), std::string::npos) << help;
}

// Only a flag with a long name has a "--no-" form, and that form must be nobody else's long name.
constexpr Arg kNegatedOption[] = {{.id = "level", .value_name = "N", .long_name = "level", .negatable = true}};
constexpr Arg kNegatedShortFlag[] = {
    {.id = "quiet", .short_name = 'q', .action = cmdline::Action::set_true, .negatable = true}};
constexpr Arg kClashingNegation[] = {kColor, cmdline::flag("no-color")};

TEST(Negation, ATreeThatCannotHoldTheNegationIsRefused) {
  EXPECT_EQ(testing_problems::described_problems({.name = "tool", .args = kNegatedOption}),
            std::vector<std::string>{
                "tool: argument 'level': negatable, but only a flag with a long name has a '--no-' form"});
  EXPECT_EQ(testing_problems::described_problems({.name = "tool", .args = kNegatedShortFlag}),
            std::vector<std::string>{
                "tool: argument 'quiet': negatable, but only a flag with a long name has a '--no-' form"});
  EXPECT_EQ(testing_problems::described_problems({.name = "tool", .args = kClashingNegation}),
            std::vector<std::string>{
                "tool: argument 'color': its negation '--no-color' is the long name of 'no-color'"});
  EXPECT_THROW((void)cmdline::option("level", "N").negatable(), std::logic_error);
}

}  // namespace negation_test
