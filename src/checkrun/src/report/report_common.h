#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "report/console.h"
#include "report/reporter.h"

namespace checkrun::detail {

/// "\nrunning N tests" with the shuffle seed if any, and a line break.
void write_run_header(Console& console, std::size_t count, std::optional<std::uint64_t> shuffle_seed);

/// "test NAME has been running for over N seconds" (N the slow check limit) and a line break.
void write_slow_notice(Console& console, const CheckDescriptor& check);

/// The successes section (with show_output), the failures section (when any failed) and the summary line.
void write_run_end(Console& console, const RunTotals& totals, bool show_output);

}  // namespace checkrun::detail
