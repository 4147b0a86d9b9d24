#include "listing.h"

#include <string>

namespace checkrun::detail {

void write_listing(Console& console, std::span<const PlannedCheck> checks, ReportFormat format) {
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
