#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "report/console.h"
#include "report/reporter.h"

namespace checkrun::detail {

/// "\nrunning N tests", then which run it is where the checks run several times, the shuffle seed if any, and a
/// line break.
void write_run_header(Console& console, const RunStart& start);

/// "test NAME has been running for over N seconds" (N the slow check limit) and a line break.
void write_slow_notice(Console& console, const CheckDescriptor& check);

/// What a check that ran more than once says of its attempts after its outcome: "flaky: attempt 2 of 3" for one
/// that passed at last, "attempt 3 of 3" for one that failed every time; empty for a check that ran once.
std::string attempts_text(const CheckResult& result);

/// The successes section (with show_output), the failures section (when any failed), the flaky one (when any
/// passed only after failing) and the summary line.
void write_run_end(Console& console, const RunTotals& totals, bool show_output);

}  // namespace checkrun::detail
