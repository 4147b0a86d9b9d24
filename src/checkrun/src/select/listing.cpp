/*
 * Prints the selected checks instead of running them, as text or as JSON events, in the order of
 * the selection. The caller lists before it applies a shard, so a listing covers the checks of
 * every shard, and it flushes the console afterwards to learn whether the output could be written.
 */
#include "select/listing.h"

#include <string>

#include "report/json_event.h"

namespace checkrun::detail {

namespace {

// The discovery events of the standard Rust test harness's JSON stream, positions taken from the descriptors.
void write_json_listing(Console& console, std::span<const PlannedCheck> checks) {
  console.write(JsonEvent{"suite"}.string("event", "discovery").line());
  std::size_t ignored = 0;
  for (const PlannedCheck& planned : checks) {
    const CheckDescriptor& check = *planned.check;
    // The descriptor's own mark counts here, not `planned.ignored`, which also depends on the
    // options: a marked check is listed as ignored even when the run would include it.
    if (check.ignore) {
      ++ignored;
    }
    console.write(JsonEvent{"test"}
                      .string("event", "discovered")
                      .string("name", check.name)
                      .boolean("ignore", check.ignore)
                      .string("ignore_message", check.ignore_message.value_or(""))
                      .string("source_path", check.source_path)
                      .number("start_line", check.start_line)
                      .number("start_col", check.start_col)
                      .number("end_line", check.end_line)
                      .number("end_col", check.end_col)
                      .line());
  }
  // Ignored checks are part of both counts: three checks, one of them marked, give tests 3, total
  // 3 and ignored 1.
  console.write(JsonEvent{"suite"}
                    .string("event", "completed")
                    .number("tests", checks.size())
                    .number("benchmarks", 0)
                    .number("total", checks.size())
                    .number("ignored", ignored)
                    .line());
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
  if (!checks.empty()) {
    console.write("\n");
  }
  const std::size_t count = checks.size();
  console.write(std::to_string(count) + (count == 1 ? " test" : " tests") + ", 0 benchmarks\n");
}

}  // namespace checkrun::detail
