/*
 * Prints the planned checks without running them, in plan order. The JSON format gives one object
 * per check between an opening and a closing suite event; the other formats give one "NAME: test"
 * line per check, which the terse one leaves without a summary.
 */
#include "listing.h"

#include <string>

#include "ivrel/text/json.h"

namespace checkrun::detail {

namespace {

// The discovery events of the standard Rust test harness's JSON stream, positions taken from the descriptors.
void write_json_listing(Console& console, std::span<const PlannedCheck> checks) {
  console.write(R"({ "type": "suite", "event": "discovery" })" "\n");
  std::size_t ignored = 0;
  for (const PlannedCheck& planned : checks) {
    const CheckDescriptor& check = *planned.check;
    // Counts the descriptor's own ignore mark, the same one the event shows, not the plan's
    // decision on whether to run the check.
    if (check.ignore) {
      ++ignored;
    }
    std::string line = R"({ "type": "test", "event": "discovered", "name": )";
    text::append_json_string(line, check.name);
    line += R"(, "ignore": )";
    line += check.ignore ? "true" : "false";
    line += R"(, "ignore_message": )";
    // The key is present in each event; a check without a message gets an empty string.
    text::append_json_string(line, check.ignore_message.value_or(""));
    line += R"(, "source_path": )";
    text::append_json_string(line, check.source_path);
    line += R"(, "start_line": )" + std::to_string(check.start_line) + R"(, "start_col": )" +
            std::to_string(check.start_col) + R"(, "end_line": )" + std::to_string(check.end_line) +
            R"(, "end_col": )" + std::to_string(check.end_col) + " }\n";
    console.write(line);
  }
  // No benchmarks are listed, so the same number serves as both "tests" and "total".
  const std::string count = std::to_string(checks.size());
  console.write(R"({ "type": "suite", "event": "completed", "tests": )" + count + R"(, "benchmarks": 0, "total": )" +
                count + R"(, "ignored": )" + std::to_string(ignored) + " }\n");
}

}  // namespace

void write_listing(Console& console, std::span<const PlannedCheck> checks, ReportFormat format) {
  if (format == ReportFormat::json) {
    write_json_listing(console, checks);
    return;
  }
  for (const PlannedCheck& planned : checks) {
    console.write(planned.check->name);
    console.write(": test\n");
  }
  if (format == ReportFormat::terse) {
    return;
  }
  // The blank line sets the summary apart from the names; an empty list prints just "0 tests, 0
  // benchmarks".
  if (!checks.empty()) {
    console.write("\n");
  }
  const std::size_t count = checks.size();
  console.write(std::to_string(count) + (count == 1 ? " test" : " tests") + ", 0 benchmarks\n");
}

}  // namespace checkrun::detail
