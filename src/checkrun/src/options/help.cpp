/*
 * Builds the --help text as one string. Option rows come from option_table(), walked once for
 * ordinary and once for experimental options, and the time limits come from a default TimeLimits,
 * so those parts follow the code by themselves. The remaining prose is fixed text and has to be
 * edited by hand when the behaviour it describes changes.
 */
#include "options/help.h"

#include <string>

#include "ivrel/text/escape.h"

#include "options/option_table.h"
#include "options/time_limits.h"

namespace checkrun::detail {

namespace {

// Number of characters before a description starts. The left part may fill at most 35 of them, so
// that a space always remains in between.
constexpr std::size_t description_column = 36;

// Puts the spelling and value name in a left part, then pads it, or breaks the line, to reach the
// description column. The result ends in a line break, so rows can simply be joined.
std::string option_line(const OptionSpec& spec) {
  std::string left = "  ";
  if (spec.short_name != '\0') {
    left += '-';
    left += spec.short_name;
    // An option without a long name takes its value right after the letter, as in "-Z
    // unstable-options"; otherwise the comma leads on to the long form.
    left += spec.long_name.empty() ? " " : ", ";
  } else {
    // As wide as "-h, ", so that long names line up whether or not a short form precedes them.
    left += "    ";
  }
  if (!spec.long_name.empty()) {
    left += "--";
    left += spec.long_name;
    left += ' ';
  }
  left += spec.value_name;
  // "--color auto|always|never" makes a left part of 31 characters and is padded to 36. "--format
  // pretty|terse|json|junit" makes 38, so its description moves to a line of its own, indented by
  // 36 spaces.
  if (left.size() + 1 > description_column) {
    left += "\n";
    left.append(description_column, ' ');
  } else {
    left.resize(description_column, ' ');
  }
  left += spec.description;
  left += '\n';
  return left;
}

// Keeps the table's order within each section. Since help_text calls this once with false and once
// with true, each row appears exactly once in the help.
std::string option_lines(bool experimental) {
  std::string lines;
  for (const OptionSpec& spec : option_table()) {
    if (spec.experimental == experimental) {
      lines += option_line(spec);
    }
  }
  return lines;
}

// "50,100": limits as the settings write them.
std::string limits_text(const TimeThreshold& limits) {
  // Uses the same "WARNING,FAILURE" form that read_time_limits accepts, so a printed default can
  // be copied into a setting.
  return std::to_string(limits.warning.count()) + "," + std::to_string(limits.failure.count());
}

// The settings and their defaults, from the limits a time report starts with.
std::string default_limits() {
  // These are the built-in values: the limits set in the current environment are not consulted.
  const TimeLimits defaults;
  std::string text = "CHECKRUN_TEST_TIME_UNIT (default " + limits_text(defaults.unit) + "), ";
  // Equal limits are stated once for both kinds. With 500,1000 for each this branch is taken; if
  // one default changes, the text below names them separately.
  if (defaults.integration == defaults.documentation) {
    return text + "CHECKRUN_TEST_TIME_INTEGRATION and\nCHECKRUN_TEST_TIME_DOCTEST (default " +
           limits_text(defaults.integration) + " each).\n";
  }
  return text + "CHECKRUN_TEST_TIME_INTEGRATION (default " + limits_text(defaults.integration) +
         ") and\nCHECKRUN_TEST_TIME_DOCTEST (default " + limits_text(defaults.documentation) + ").\n";
}

}  // namespace

std::string help_text(std::string_view program) {
  // Item 0 is whatever started the program, a path with a line break or an escape sequence included.
  std::string help = "Usage: ";
  text::append_shown(help, program);
  help += " [OPTIONS] [FILTERS...]\n\nOptions:\n";
  help += option_lines(false);
  help += "\nExperimental options, accepted after -Z unstable-options:\n";
  help += option_lines(true);
  // The raw string starts with a line break. As the last option row already ended its line, this
  // makes the blank line before "Filters".
  help += R"(
Filters: with no FILTER every check is selected; otherwise a check is selected when its
name contains any FILTER (with --exact: equals one). Each --skip then removes the checks
whose names contain its text. Checks marked ignored are reported without running unless
--include-ignored or --ignored is given.

Ordering: with one worker thread the checks run one after another in registration order;
with several they run concurrently and are reported as they finish. The thread count is
--test-threads, else CHECKRUN_TEST_THREADS, else the number of processors.

Capture: what a check writes to std::cout, std::cerr or std::clog is collected and shown
only if the check fails (with --show-output also if it passes); --no-capture lets it
through as it happens.

Isolation: with CHECKRUN_ISOLATE=1 (or where the program asks for it) each check runs in
a process of its own, so that a check that crashes or ends the process fails alone, with a
note of how its process ended, and the others run and report as usual; with
--ensure-time a check's process is killed at its failure limit. CHECKRUN_ISOLATE=worker
does the same in one process per thread that runs check after check, and a new one after
a check ended it. CHECKRUN_ISOLATE=0 or --force-run-in-process runs the checks in this
process.

Times: --report-time shows how long each check ran, in yellow past the warning limit of
its kind of check and in red past its failure limit; with --ensure-time a check past its
failure limit fails ("time limit exceeded"). The limits are WARNING,FAILURE in milliseconds:
)";
  // The text above ends with a line break after "milliseconds:", so the limits start on their own
  // line.
  help += default_limits();
  help += R"(
Report files: CHECKRUN_JUNIT_FILE (or Bazel's XML_OUTPUT_FILE) names a file that receives the
run's JUnit report, and CHECKRUN_JSON_FILE one that receives its JSON report, while standard
output shows the usual report.

Shards: with GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX (or Bazel's TEST_TOTAL_SHARDS and
TEST_SHARD_INDEX) a run covers one shard of the selected checks: taken in the order of
their names, the checks are dealt out to the shards in turn, so that all shards together
run every check once. --list shows every check. Bazel's TEST_SHARD_STATUS_FILE is created,
and its TEST_PREMATURE_EXIT_FILE is there until the run ends normally.

Environment: CHECKRUN_TEST_THREADS sets the thread count; CHECKRUN_UNSTABLE_OPTIONS=1
allows -Z unstable-options; CHECKRUN_ISOLATE=1, worker or 0 runs each check in a process
of its own, in a worker process or not; NO_COLOR turns automatic colour off.
)";
  return help;
}

}  // namespace checkrun::detail
