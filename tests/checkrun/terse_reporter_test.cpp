/*
 * Feeds a reporter made-up results and compares all the text it writes with literal expectations.
 * A case is a string of outcome characters, which the helper turns into one run start and one
 * result per character, written to a string instead of a terminal. No check body runs, so the
 * cases pin only line breaks, running counts and failure lines.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "report/terse_reporter.h"

namespace checkrun::detail {
namespace {

// Results hold pointers to these two, so they need to outlive each report; of their names only
// "bad" shows up in the output.
constexpr CheckDescriptor passing{.name = "p"};
constexpr CheckDescriptor failing{.name = "bad"};

// `outcomes` holds one character per finished check: '.' passed, 'i' ignored, 'F' failed.
std::string terse_report(const std::string& outcomes) {
  StringOutput out;
  Console console{out, false};
  TerseReporter reporter{console, {}};
  // The number of characters is the announced total, the figure after the slash in "87/174".
  reporter.run_start({outcomes.size()});
  for (const char outcome : outcomes) {
    if (outcome == 'F') {
      reporter.check_result(CheckResult{&failing, Outcome::failed});
    } else {
      reporter.check_result(CheckResult{&passing, outcome == 'i' ? Outcome::ignored : Outcome::passed});
    }
  }
  return out.text();
}

std::string dots(std::size_t count) { return std::string(count, '.'); }

TEST(TerseReporter, BreaksLinesAfter87MarksAndAtFailures) {
  struct Case {
    std::string description;
    std::string outcomes;
    std::string expected;
  };
  // Two counts are at work: a line breaks after 87 marks of its own, while its marker gives all
  // the results so far. "F" and 87 dots thus end in " 88/88".
  const std::vector<Case> cases{
      {"a short run stays on one open line", "..i.", "\nrunning 4 tests\n..i."},
      {"one test", ".", "\nrunning 1 test\n."},
      {"86 marks do not break", dots(86), "\nrunning 86 tests\n" + dots(86)},
      {"the 87th mark ends the line", dots(87), "\nrunning 87 tests\n" + dots(87) + " 87/87\n"},
      {"the 88th mark starts a new line", dots(88), "\nrunning 88 tests\n" + dots(87) + " 87/88\n" + "."},
      {"ignored marks count like passed ones", "i" + dots(86) + ".",
       "\nrunning 88 tests\ni" + dots(86) + " 87/88\n."},
      {"two full lines", dots(174), "\nrunning 174 tests\n" + dots(87) + " 87/174\n" + dots(87) + " 174/174\n"},
      {"a first failure needs no marker", "F.", "\nrunning 2 tests\nbad --- FAILED\n."},
      {"a failure ends a started line, its marker not counting it", "...F..",
       "\nrunning 6 tests\n... 3/6\nbad --- FAILED\n.."},
      {"a failure after a full line adds no second marker", dots(87) + "F.",
       "\nrunning 89 tests\n" + dots(87) + " 87/89\nbad --- FAILED\n."},
      {"the count goes on after a failure", "F" + dots(87),
       "\nrunning 88 tests\nbad --- FAILED\n" + dots(87) + " 88/88\n"},
      {"consecutive failures", ".FF", "\nrunning 3 tests\n. 1/3\nbad --- FAILED\nbad --- FAILED\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(terse_report(c.outcomes), c.expected);
  }
}

}  // namespace
}  // namespace checkrun::detail
