// Relations between arguments: conflicts_with either way round, needs, and
// groups beside them; the definition check of relations that name nothing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "argv.h"
#include "described_problems.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/parse.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace relations_test {

using cmdline::Arg;
using cmdline::Command;
using std::string_view;
using testing_argv::Argv;
using testing_argv::show;

// Checks how one command's arguments depend on each other, using a `remove` command that has a
// conflict, two needs and an exclusive group. A table pairs command lines with the error expected
// from parsing them, or with none. A second, deliberately broken command goes to the definition
// check instead of the parser, to show that relations naming no other argument are reported.
constexpr string_view kNotInteractive[] = {"interactive"};
constexpr string_view kNeedsYes[] = {"yes"};
constexpr string_view kNeedsYesAndPurge[] = {"yes", "purge"};
constexpr string_view kOutputs[] = {"json", "quiet"};
// Only yes declares the conflict; interactive says nothing of it, yet the two are refused in
// either order.
constexpr Arg kRemoveArgs[] = {
    cmdline::positional_list("names", "NAME", 1).required(),
    cmdline::flag("yes").short_name('y').conflicts_with(kNotInteractive),
    cmdline::flag("interactive").short_name('i'),
    cmdline::flag("purge"),
    cmdline::flag("force").needs(kNeedsYes),
    cmdline::option("backup", "DIR").needs(kNeedsYesAndPurge),
    cmdline::flag("json"),
    cmdline::flag("quiet"),
};
// With multiple set to false, at most one member may be given, so json and quiet exclude each
// other without a conflicts_with.
constexpr cmdline::ArgGroup kRemoveGroups[] = {{.id = "output", .members = kOutputs, .multiple = false}};
constexpr Command kRemove{.name = "remove", .groups = kRemoveGroups, .args = kRemoveArgs};
// A mistake in the definition stops the build, so a failing case below is not due to a malformed
// command.
static_assert(cmdline::is_well_formed(kRemove));

struct Case {
  Argv argv;
  string_view error;  // empty: matches
};

// The order typed does not matter: `-i -y` still names `--yes` first. `--backup b --force` needs
// yes twice but lists it once. Without a NAME, only that is reported, and not the `--yes` that
// `--force` also lacks.
constexpr Case kCases[] = {
    {{"remove", "x", "--yes"}, ""},
    {{"remove", "x", "--interactive", "--purge"}, ""},
    {{"remove", "x", "--yes", "--interactive"}, "error: the argument '--yes' cannot be used with '--interactive'"},
    {{"remove", "x", "-i", "-y"}, "error: the argument '--yes' cannot be used with '--interactive'"},
    {{"remove", "x", "--force", "--yes"}, ""},
    {{"remove", "x", "--force"}, "error: the following required argument was not provided:\n  --yes"},
    {{"remove", "x", "--backup", "b", "--force"},
     "error: the following required arguments were not provided:\n  --yes\n  --purge"},
    {{"remove", "x", "--backup", "b", "--yes"}, "error: the following required argument was not provided:\n  --purge"},
    {{"remove", "x", "--json", "--quiet"}, "error: the argument '--json' cannot be used with '--quiet'"},
    {{"remove", "--force"}, "error: the following required argument was not provided:\n  <NAME>..."},
};

TEST(Relations, ConflictsAndNeedsAreRefusedWithTheirArguments) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(show(c.argv.span()));
    auto parsed = cmdline::parse(kRemove, c.argv.span());
    if (c.error.empty()) {
      // The streamed text is evaluated only when the check fails, so error() is not called on a
      // successful parse.
      EXPECT_TRUE(parsed) << parsed.error().render();
      continue;
    }
    ASSERT_FALSE(parsed);
    const std::string rendered = parsed.error().render();
    // Cuts before the usage rather than at the first line break, because the missing arguments are
    // listed on lines of their own.
    EXPECT_EQ(rendered.substr(0, rendered.find("\n\nUsage:")), c.error);
  }
}

constexpr string_view kGhost[] = {"ghost"};
// Names the very argument that uses it, which counts as naming no other.
constexpr string_view kItself[] = {"self"};
constexpr Arg kBrokenArgs[] = {
    cmdline::flag("a").conflicts_with(kGhost),
    cmdline::flag("self").needs(kItself),
};
// Has no static_assert like kRemove's, since it is meant to be malformed.
constexpr Command kBroken{.name = "tool", .args = kBrokenArgs};

TEST(Relations, TheDefinitionCheckRefusesRelationsToNothing) {
  const std::vector<std::string> expected = {
      "tool: argument 'a': related to 'ghost', which names no other argument of its command",
      "tool: argument 'self': related to 'self', which names no other argument of its command",
  };
  EXPECT_EQ(testing_problems::described_problems(kBroken), expected);
}

}  // namespace relations_test
