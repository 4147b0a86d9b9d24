/*
 * Runs parse_options over two tables, one of command lines it must accept and one of those it must
 * refuse. Each row pairs the arguments with an Environment and either the complete Options or the
 * complete reason. Settings come in through that Environment value and not from the process, so
 * rows do not affect each other and can stand in any order. The helpers ahead of the tables only
 * shorten the rows that deal with experimental options and time limits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "options/options.h"

namespace checkrun::detail {
namespace {

// One row of either table. The arguments are views, here of string literals, which live as long as
// the program; a view of a temporary string would dangle by the time the loop reads it.
struct OptionsCase {
  std::vector<std::string_view> args;
  // Rows of AcceptedCommandLines hold Options and rows of RefusedCommandLines hold a string. In
  // the wrong table, std::get throws std::bad_variant_access instead of comparing.
  std::variant<Options, std::string> expected;  // the options, or the error's reason
  // Defaulted so that rows which depend on no setting can leave it out.
  Environment env{};
};

// The brackets make empty arguments and spaces visible in a failure: {"--skip", ""} shows as
// [--skip][], which is not the same as [--skip].
std::string joined(const std::vector<std::string_view>& args) {
  std::string text;
  for (const std::string_view arg : args) {
    text += '[';
    text += arg;
    text += ']';
  }
  return text;
}

// Lets -Z unstable-options through; without this setting the parser refuses that option, as a row
// below checks. Rows for experimental options need both the option and this environment.
const Environment unstable_allowed{.unstable_options = true};

// The unit limit is stored even when empty, which is how a row expresses a variable that is set to
// nothing. For the other two an empty string means unset, so they keep their defaults: ("1,2")
// sets one variable, ("1,2", "0,0", "+7,7") sets all three.
Environment unstable_with_time_limits(std::string unit, std::string integration = {}, std::string doctest = {}) {
  Environment env = unstable_allowed;
  env.time_unit = std::move(unit);
  if (!integration.empty()) {
    env.time_integration = std::move(integration);
  }
  if (!doctest.empty()) {
    env.time_doctest = std::move(doctest);
  }
  return env;
}

// Three of the parameters share a type, so the compiler cannot catch a swap: the order is unit,
// integration, documentation, the same as in unstable_with_time_limits.
TimeLimits limits(TimeThreshold unit, TimeThreshold integration, TimeThreshold documentation, bool enforced) {
  return TimeLimits{unit, integration, documentation, enforced};
}

// The warning limit comes first, as in the settings' text: "1,2" corresponds to ms(1, 2).
constexpr TimeThreshold ms(long warning, long failure) {
  return TimeThreshold{std::chrono::milliseconds{warning}, std::chrono::milliseconds{failure}};
}

// Compares the complete Options, so an option that also changed some other field would fail its
// row. Several rows pin how options combine: an explicit --format=pretty wins over -q, --test
// undoes --bench, --shuffle-seed turns shuffling on by itself, and --ensure-time enforces the
// limits even with --report-time beside it. Limits may be zero, and a warning may equal its
// failure limit, as "0,0" and "+7,7" show.
TEST(ParseOptions, AcceptedCommandLines) {
  // Fields that a row does not name keep their defaults, so Options{} means that the arguments
  // changed nothing. In {"-qh"} the expected value has help alone: the q of the same cluster
  // leaves no terse format behind.
  const std::vector<OptionsCase> cases{
      {{}, Options{}},
      {{"--list"}, Options{.list = true}},
      {{"--bench"}, Options{.run_checks = false}},
      {{"--bench", "--test"}, Options{}},
      {{"--exact", "a", "b"}, Options{.filters = {"a", "b"}, .exact = true}},
      {{"x", "--skip", "a", "--skip=b", "y"}, Options{.filters = {"x", "y"}, .skips = {"a", "b"}}},
      // A value is taken whatever it looks like, as with any option parser of this kind.
      {{"--skip", "--exact"}, Options{.skips = {"--exact"}}},
      {{"--skip="}, Options{.skips = {""}}},
      {{"--", "--list", "-q"}, Options{.filters = {"--list", "-q"}}},
      {{"-"}, Options{.filters = {"-"}}},
      {{"--include-ignored"}, Options{.ignored = IgnoredMode::include}},
      {{"--ignored"}, Options{.ignored = IgnoredMode::only}},
      {{"--no-capture"}, Options{.capture = false}},
      {{"--nocapture"}, Options{.capture = false}},
      {{"--show-output"}, Options{.show_output = true}},
      {{"--test-threads", "4"}, Options{.test_threads = 4}},
      {{"--test-threads=12"}, Options{.test_threads = 12}},
      {{"--test-threads=+3"}, Options{.test_threads = 3}},
      {{"--color", "always"}, Options{.color = ColorChoice::always}},
      {{"--color=never"}, Options{.color = ColorChoice::never}},
      {{"--color", "auto"}, Options{}},
      {{"-q"}, Options{.format = ReportFormat::terse}},
      {{"--quiet"}, Options{.format = ReportFormat::terse}},
      {{"--format", "terse"}, Options{.format = ReportFormat::terse}},
      {{"-q", "--format=pretty"}, Options{}},
      {{"--logfile", "run.log"}, Options{.logfile = "run.log"}},
      {{"-qh"}, Options{.help = true}},
      // Help wins over every fault found after the arguments are split.
      {{"--help", "--test-threads", "0", "--shuffle"}, Options{.help = true}},
      {{"-Z", "unstable-options", "--shuffle-seed", "7"}, Options{.shuffle = true, .shuffle_seed = 7},
       unstable_allowed},
      {{"-Zunstable-options", "--shuffle"}, Options{.shuffle = true}, unstable_allowed},
      {{"-Z", "unstable-options", "--format", "json"}, Options{.format = ReportFormat::json}, unstable_allowed},
      {{"-Zunstable-options", "-q", "--format=json"}, Options{.format = ReportFormat::json}, unstable_allowed},
      {{"-Z", "unstable-options", "--fail-fast", "--exclude-should-panic", "--force-run-in-process"},
       Options{.exclude_should_panic = true, .fail_fast = true, .executor = Executor::in_thread}, unstable_allowed},
      // Isolation: the setting decides, the option wins over it, and neither leaves it to the program.
      {{}, Options{.executor = Executor::process_per_check}, Environment{.isolate = "1"}},
      {{}, Options{.executor = Executor::in_thread}, Environment{.isolate = "0"}},
      {{}, Options{.executor = Executor::worker_process}, Environment{.isolate = "worker"}},
      {{"-Z", "unstable-options", "--force-run-in-process"}, Options{.executor = Executor::in_thread},
       Environment{.unstable_options = true, .isolate = "1"}},
      {{"-Z", "unstable-options", "--format", "junit"}, Options{.format = ReportFormat::junit}, unstable_allowed},
      // The limits of the standard Rust test harness, whose readers know them.
      {{"-Z", "unstable-options", "--report-time"},
       Options{.time_limits = limits(ms(50, 100), ms(500, 1000), ms(500, 1000), false)}, unstable_allowed},
      {{"-Z", "unstable-options", "--ensure-time"},
       Options{.time_limits = limits(ms(50, 100), ms(500, 1000), ms(500, 1000), true)}, unstable_allowed},
      {{"-Z", "unstable-options", "--ensure-time", "--report-time"},
       Options{.time_limits = limits(ms(1, 2), ms(0, 0), ms(7, 7), true)},
       unstable_with_time_limits("1,2", "0,0", "+7,7")},
      // Read only for a time report.
      {{"--list"}, Options{.list = true}, unstable_with_time_limits("none")},
  };
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(joined(c.args));
    const auto parsed = parse_options(c.args, c.env);
    // Has to stop the test, since value() is read next and a refused line has none; the reason is
    // streamed to show why it was refused.
    ASSERT_TRUE(parsed.ok()) << parsed.error().reason;
    EXPECT_EQ(parsed.value(), std::get<Options>(c.expected));
  }
}

// Compares the complete reason, which also fixes which fault is named when there are several. The
// order has stages: malformed options first, then repetitions, then the values. So {"--list",
// "--list", "--bogus"} names bogus, though the repetition stands before it, and {"--color", "bad",
// "--test-threads", "0"} names the thread count, though the colour was typed first. A change in
// the order of the parser's checks shows up in these rows.
TEST(ParseOptions, RefusedCommandLines) {
  // A digit error quotes the offending character when it is ASCII, as for -1, and leaves it out
  // for the two-byte character. A time limit that is too large gets the same message as a
  // malformed one: "1,99999999999999" reads like "5,". Limits in the wrong order, such as "2,1",
  // get a message of their own. An isolation setting that is present but empty is refused even
  // with --force-run-in-process, so the option overrides only a setting that is itself valid.
  const std::vector<OptionsCase> cases{
      {{"--bogus"}, "Unrecognized option: 'bogus'"},
      {{"--bogus=1"}, "Unrecognized option: 'bogus'"},
      {{"-x"}, "Unrecognized option: 'x'"},
      {{"-qx"}, "Unrecognized option: 'x'"},
      {{"-\xC3\xA9"}, "Unrecognized option: '\xC3\xA9'"},
      {{"--Q"}, "Unrecognized option: 'Q'"},
      {{"--skip"}, "Argument to option 'skip' missing"},
      {{"--list", "--logfile"}, "Argument to option 'logfile' missing"},
      {{"-Z"}, "Argument to option 'Z' missing"},
      {{"--list=yes"}, "Option 'list' does not take an argument"},
      {{"--help="}, "Option 'help' does not take an argument"},
      {{"--list", "--list"}, "Option 'list' given more than once"},
      {{"--test-threads", "2", "--test-threads=3"}, "Option 'test-threads' given more than once"},
      // The name is the one written at the repetition.
      {{"-q", "--quiet"}, "Option 'quiet' given more than once"},
      {{"--quiet", "-q"}, "Option 'q' given more than once"},
      {{"-hh"}, "Option 'h' given more than once"},
      // Malformed options are found before repetitions, wherever they stand.
      {{"--list", "--list", "--bogus"}, "Unrecognized option: 'bogus'"},
      {{"--ignored", "--include-ignored"}, "the options --include-ignored and --ignored are mutually exclusive"},
      {{"--test-threads", "0"}, "argument for --test-threads must not be 0"},
      {{"--test-threads", "-1"}, "argument for --test-threads must be a number > 0 (error: invalid digit '-')"},
      {{"--test-threads="}, "argument for --test-threads must be a number > 0 (error: empty value)"},
      {{"--test-threads=+"}, "argument for --test-threads must be a number > 0 (error: empty value)"},
      {{"--test-threads", "\xc3\xa9"}, "argument for --test-threads must be a number > 0 (error: invalid digit)"},
      {{"--test-threads", "99999999999999999999999"},
       "argument for --test-threads must be a number > 0 (error: number too large)"},
      {{"--color", "yes"}, "argument for --color must be auto, always, or never (was yes)"},
      {{"--color="}, "argument for --color must be auto, always, or never (was )"},
      {{"--format", "xml"}, "argument for --format must be pretty, terse, json or junit (was xml)"},
      {{"--format", "json"}, "the format json is experimental and needs -Z unstable-options"},
      {{"--format", "junit"}, "the format junit is experimental and needs -Z unstable-options"},
      {{"--shuffle"}, "the option --shuffle is experimental and needs -Z unstable-options"},
      {{"--shuffle-seed", "3"}, "the option --shuffle-seed is experimental and needs -Z unstable-options"},
      {{"--fail-fast"}, "the option --fail-fast is experimental and needs -Z unstable-options"},
      {{"--exclude-should-panic"}, "the option --exclude-should-panic is experimental and needs -Z unstable-options"},
      {{"--force-run-in-process"}, "the option --force-run-in-process is experimental and needs -Z unstable-options"},
      {{"--report-time"}, "the option --report-time is experimental and needs -Z unstable-options"},
      {{"--ensure-time"}, "the option --ensure-time is experimental and needs -Z unstable-options"},
      {{"-Z", "unstable-options"}, "-Z unstable-options is refused unless the environment sets CHECKRUN_UNSTABLE_OPTIONS=1"},
      {{"-Z", "other"}, "unknown value for -Z: 'other' (only unstable-options is known)", unstable_allowed},
      {{"-Z", "unstable-options", "--shuffle-seed", "x"},
       "argument for --shuffle-seed must be a number (error: invalid digit 'x')", unstable_allowed},
      {{"-Z", "unstable-options", "--report-time"},
       "CHECKRUN_TEST_TIME_UNIT must be two numbers of milliseconds separated by a comma, the warning and the "
       "failure limit (was '')",
       unstable_with_time_limits("")},
      {{"-Z", "unstable-options", "--ensure-time"},
       "CHECKRUN_TEST_TIME_INTEGRATION must be two numbers of milliseconds separated by a comma, the warning and "
       "the failure limit (was '1,2,3')",
       unstable_with_time_limits("1,2", "1,2,3")},
      {{"-Z", "unstable-options", "--report-time"},
       "CHECKRUN_TEST_TIME_UNIT must be two numbers of milliseconds separated by a comma, the warning and the "
       "failure limit (was '5,')",
       unstable_with_time_limits("5,")},
      {{"-Z", "unstable-options", "--report-time"},
       "CHECKRUN_TEST_TIME_UNIT must be two numbers of milliseconds separated by a comma, the warning and the "
       "failure limit (was '1,99999999999999')",
       unstable_with_time_limits("1,99999999999999")},
      {{"-Z", "unstable-options", "--report-time"},
       "CHECKRUN_TEST_TIME_UNIT must be two numbers of milliseconds separated by a comma, the warning and the "
       "failure limit (was '\\u{1b}[2J,1')",
       unstable_with_time_limits("\x1b[2J,1")},
      {{"-Z", "unstable-options", "--report-time"},
       "CHECKRUN_TEST_TIME_DOCTEST sets a warning limit above its failure limit (was '2,1')",
       unstable_with_time_limits("1,2", "1,2", "2,1")},
      {{}, "CHECKRUN_ISOLATE must be 0, 1 or worker (was 'yes')", Environment{.isolate = "yes"}},
      {{"-Z", "unstable-options", "--force-run-in-process"}, "CHECKRUN_ISOLATE must be 0, 1 or worker (was '')",
       Environment{.unstable_options = true, .isolate = ""}},
      // Several faults: the first in a fixed order of checks is named.
      {{"--color", "bad", "--test-threads", "0"}, "argument for --test-threads must not be 0"},
      {{"--format", "bad", "--ignored", "--include-ignored"},
       "the options --include-ignored and --ignored are mutually exclusive"},
  };
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(joined(c.args));
    const auto parsed = parse_options(c.args, c.env);
    // Stops the test if the line was accepted, since error() is read next.
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().reason, std::get<std::string>(c.expected));
  }
}

}  // namespace
}  // namespace checkrun::detail
