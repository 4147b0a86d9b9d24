/*
 * Builds the console text that reporters share: the run's header, the slow notice, the wording of
 * attempts and the closing sections with the summary. A section is gathered in one pass over its
 * results, output blocks into one string and names into a list. It is then printed with its title
 * twice, first above the blocks and then above the sorted names. Nothing is kept between calls.
 */
#include "report/report_common.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/check_result.h"
#include "report/time_text.h"

namespace checkrun::detail {

namespace {

// "---- NAME stdout ----" and the output, where there is any; each attempt of a check that ran more than once is
// named by its number.
void append_block(std::string& blocks, const CheckResult& result, const CheckResult& attempt, std::size_t number) {
  if (attempt.output.empty()) {
    return;
  }
  blocks += "---- ";
  blocks += result.check->name;
  blocks += " stdout ";
  // A check that ran once needs no number. With two earlier attempts of three allowed, the
  // second's header reads "---- NAME stdout (attempt 2 of 3) ----".
  if (!result.earlier_attempts.empty()) {
    blocks += "(attempt " + std::to_string(number) + " of " + std::to_string(result.attempts_allowed) + ") ";
  }
  blocks += "----\n";
  blocks += attempt.output;
  blocks += "\n";
}

// Which attempts of a check a section shows: every one, only those that failed, or only the last.
enum class Attempts { all, failed, last };

// The captured outputs as blocks, then the names again in name order.
void write_section(Console& console, std::string_view title, std::span<const CheckResult> results,
                   Attempts shown = Attempts::all) {
  console.write("\n");
  console.write(title);
  console.write(":\n");
  std::string blocks;
  // Views, so that sorting moves no text. A check is listed here even if it printed nothing and so
  // has no block.
  std::vector<std::string_view> names;
  for (const CheckResult& result : results) {
    names.push_back(result.check->name);
    if (shown != Attempts::last) {
      std::size_t number = 1;
      for (const CheckResult& earlier : result.earlier_attempts) {
        append_block(blocks, result, earlier, number++);
      }
    }
    // The result itself is the last attempt, numbered after the earlier ones. In the flaky section
    // it is the one that passed, so Attempts::failed leaves it out.
    if (shown != Attempts::failed) {
      append_block(blocks, result, result, result.earlier_attempts.size() + 1);
    }
  }
  if (!blocks.empty()) {
    console.write("\n");
    console.write(blocks);
  }
  console.write("\n");
  console.write(title);
  console.write(":\n");
  std::sort(names.begin(), names.end());
  for (const std::string_view name : names) {
    console.write("    ");
    console.write(name);
    console.write("\n");
  }
}

}  // namespace

void write_run_header(Console& console, const RunStart& start) {
  std::string header = "\nrunning " + std::to_string(start.count) + (start.count == 1 ? " test" : " tests");
  if (start.iterations > 1) {
    header += ", iteration " + std::to_string(start.iteration) + " of " + std::to_string(start.iterations);
  }
  if (start.shuffle_seed) {
    header += " (shuffle seed: " + std::to_string(*start.shuffle_seed) + ")";
  }
  console.write(header + "\n");
}

void write_slow_notice(Console& console, const CheckDescriptor& check) {
  console.write("test ");
  console.write(check.name);
  console.write(" has been running for over " + std::to_string(slow_check_limit.count()) + " seconds\n");
}

std::string attempts_text(const CheckResult& result) {
  if (result.earlier_attempts.empty()) {
    return {};
  }
  std::string text = result.outcome == Outcome::passed ? "flaky: attempt " : "attempt ";
  // The earlier attempts do not include the result's own, hence the one more: a single earlier
  // attempt of three allowed gives "attempt 2 of 3".
  text += std::to_string(result.earlier_attempts.size() + 1);
  text += " of ";
  text += std::to_string(result.attempts_allowed);
  return text;
}

void write_run_end(Console& console, const RunTotals& totals, bool show_output) {
  // Printed even when no check passed, unlike the sections below. Only the last attempt's output
  // is shown; the failed ones before it belong to the flaky section.
  if (show_output) {
    write_section(console, "successes", totals.successes, Attempts::last);
  }
  if (!totals.failures.empty()) {
    write_section(console, "failures", totals.failures);
  }
  if (!totals.time_failures.empty()) {
    write_section(console, "failures (time limit exceeded)", totals.time_failures);
  }
  if (!totals.flaky.empty()) {
    write_section(console, "flaky", totals.flaky, Attempts::failed);
  }
  if (!totals.end_failures.empty()) {
    console.write("\ntear-down failures:\n");
    for (const EndFailure& failure : totals.end_failures) {
      console.write(failure.report);
    }
  }
  console.write("\ntest result: ");
  // Goes by run_failed, not by the count of failed checks alone, so a failed tear-down gives
  // "FAILED" even beside "0 failed".
  if (!run_failed(totals)) {
    console.write_styled("ok", Color::green);
  } else {
    console.write_styled("FAILED", Color::red);
  }
  const std::string seconds = seconds_text(totals.seconds, 2);
  // As a retrying runner says it, beside what passed, which it counts in.
  const std::string flaky = totals.flaky.empty() ? "" : " (" + std::to_string(totals.flaky.size()) + " flaky)";
  console.write(". " + std::to_string(totals.passed) + " passed" + flaky + "; " + std::to_string(totals.failed) +
                " failed; " +
                std::to_string(totals.ignored) + " ignored; 0 measured; " + std::to_string(totals.filtered_out) +
                " filtered out; finished in " + seconds + "s\n\n");
}

}  // namespace checkrun::detail
