/*
 * Writes each reporter callback to the console at once as one or more JSON lines. A JsonEvent
 * collects the fields of a line in call order, and line() closes it. Nothing is stored between
 * callbacks, so events appear in the order the runner calls them.
 */
#include "report/json_reporter.h"

#include "report/json_event.h"
#include "report/time_text.h"

namespace checkrun::detail {

void JsonReporter::run_start(const RunStart& start) {
  JsonEvent event{"suite"};
  event.string("event", "started").number("test_count", start.count);
  // Optional fields are left out, not written as null; the iteration pair appears only when the
  // checks run more than once.
  if (start.shuffle_seed) {
    event.number("shuffle_seed", *start.shuffle_seed);
  }
  if (start.iterations > 1) {
    event.number("iteration", start.iteration).number("iterations", start.iterations);
  }
  console_.write(event.line());
}

void JsonReporter::check_start(const CheckDescriptor& check) {
  // The chained calls return references to the temporary event, which lives until the end of this
  // statement; line() returns its own string.
  console_.write(JsonEvent{"test"}.string("event", "started").string("name", check.name).line());
}

// A notice only, with no outcome; that comes from check_result.
void JsonReporter::check_slow(const CheckDescriptor& check) {
  console_.write(JsonEvent{"test"}.string("event", "timeout").string("name", check.name).line());
}

void JsonReporter::check_result(const CheckResult& result) {
  JsonEvent event{"test"};
  event.string("name", result.check->name);
  switch (result.outcome) {
    case Outcome::passed:
      event.string("event", "ok");
      break;
    case Outcome::failed:
      event.string("event", "failed");
      break;
    case Outcome::ignored:
      event.string("event", "ignored");
      break;
  }
  if (settings_.time_limits && result.outcome != Outcome::ignored) {
    // Added as a literal so that it is a JSON number, not a quoted string.
    event.literal("exec_time", seconds_text(in_seconds(result.took)));
  }
  // A failed check shows its output regardless of the settings, an ignored one not at all.
  const bool output_shown =
      result.outcome == Outcome::failed || (result.outcome == Outcome::passed && settings_.show_output);
  if (output_shown && !result.output.empty()) {
    event.string("stdout", result.output);
  }
  if (result.over_time_limit) {
    event.string("reason", "time limit exceeded");
  }
  if (!result.earlier_attempts.empty()) {
    // The final attempt is not in the list: two earlier attempts give "attempts": 3. A check that
    // ran once has no such field.
    event.number("attempts", result.earlier_attempts.size() + 1);
    if (is_flaky(result)) {
      event.boolean("flaky", true);
    }
  }
  if (const auto message = ignore_reason(result); message && result.outcome == Outcome::ignored) {
    event.string("message", *message);
  }
  console_.write(event.line());
}

void JsonReporter::run_end(const RunTotals& totals) {
  // Tear-down failures come before the closing suite event, which stays the last line of the run.
  for (const EndFailure& failure : totals.end_failures) {
    console_.write(JsonEvent{"suite"}
                       .string("event", "tear_down_failed")
                       .string("name", failure.resource)
                       .string("message", failure.message)
                       .string("stdout", failure.report)
                       .line());
  }
  console_.write(JsonEvent{"suite"}
                     .string("event", run_failed(totals) ? "failed" : "ok")
                     .number("passed", totals.passed)
                     .number("failed", totals.failed)
                     .number("ignored", totals.ignored)
                     .number("measured", 0)
                     .number("filtered_out", totals.filtered_out)
                     .literal("exec_time", seconds_text(totals.seconds))
                     .line());
}

}  // namespace checkrun::detail
