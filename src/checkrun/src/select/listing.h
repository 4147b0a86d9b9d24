#pragma once

#include <span>

#include "options/options.h"
#include "report/console.h"
#include "select/selection.h"

namespace checkrun::detail {

/// "NAME: test" per selected check; in the pretty format then the counts ("N tests, 0 benchmarks"), after an
/// empty line when anything was listed. The terse format lists the names only, for tools that read them; the json
/// format one discovery event per check between the suite's events.
void write_listing(Console& console, std::span<const PlannedCheck> checks, ReportFormat format);

}  // namespace checkrun::detail
