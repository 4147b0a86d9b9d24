/*
 * Writes the text around a run's results: the header, the notice for a slow check, and the closing
 * sections with the summary line. The functions keep no state and work only from their arguments.
 * write_run_end uses write_section for successes, failures and time limit failures alike, so a
 * change there shows in all three.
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

// The captured outputs as blocks, then the names again in name order.
void write_section(Console& console, std::string_view title, std::span<const CheckResult> results) {
  console.write("\n");
  console.write(title);
  console.write(":\n");
  // Blocks are gathered while the names are collected and written only if there are any. A section
  // without output thus shows its title twice with just a blank line between.
  std::string blocks;
  std::vector<std::string_view> names;
  for (const CheckResult& result : results) {
    names.push_back(result.check->name);
    if (!result.output.empty()) {
      blocks += "---- ";
      blocks += result.check->name;
      blocks += " stdout ----\n";
      blocks += result.output;
      blocks += "\n";
    }
  }
  if (!blocks.empty()) {
    console.write("\n");
    console.write(blocks);
  }
  console.write("\n");
  console.write(title);
  console.write(":\n");
  // Recorder adds results in the order the checks finish, which can vary, so sorting keeps the
  // list easy to compare between runs.
  std::sort(names.begin(), names.end());
  for (const std::string_view name : names) {
    console.write("    ");
    console.write(name);
    console.write("\n");
  }
}

}  // namespace

void write_run_header(Console& console, std::size_t count, std::optional<std::uint64_t> shuffle_seed) {
  // Only a count of 1 takes the singular; 0 gives "running 0 tests".
  std::string header = "\nrunning " + std::to_string(count) + (count == 1 ? " test" : " tests");
  if (shuffle_seed) {
    header += " (shuffle seed: " + std::to_string(*shuffle_seed) + ")";
  }
  console.write(header + "\n");
}

void write_slow_notice(Console& console, const CheckDescriptor& check) {
  console.write("test ");
  console.write(check.name);
  console.write(" has been running for over " + std::to_string(slow_check_limit.count()) + " seconds\n");
}

void write_run_end(Console& console, const RunTotals& totals, bool show_output) {
  // Unlike the two sections below, this one is written even when its list is empty.
  if (show_output) {
    write_section(console, "successes", totals.successes);
  }
  if (!totals.failures.empty()) {
    write_section(console, "failures", totals.failures);
  }
  if (!totals.time_failures.empty()) {
    write_section(console, "failures (time limit exceeded)", totals.time_failures);
  }
  console.write("\ntest result: ");
  // Only the failed count is tested, so a run of no checks ends with "ok".
  if (totals.failed == 0) {
    console.write_styled("ok", Color::green);
  } else {
    console.write_styled("FAILED", Color::red);
  }
  const std::string seconds = seconds_text(totals.seconds, 2);
  console.write(". " + std::to_string(totals.passed) + " passed; " + std::to_string(totals.failed) + " failed; " +
                std::to_string(totals.ignored) + " ignored; 0 measured; " + std::to_string(totals.filtered_out) +
                " filtered out; finished in " + seconds + "s\n\n");
}

}  // namespace checkrun::detail
