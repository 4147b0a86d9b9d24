#pragma once

#include <cstddef>
#include <optional>

#include "options/shard_setting.h"
#include "select/selection.h"

namespace checkrun::detail {

/// Keeps the selected checks of `shard`: the checks in order of their names, dealt out in turn, so that the
/// split is the same wherever it runs whatever order the checks were given in, and every check falls in
/// exactly one shard. The others count as filtered out.
void keep_shard(Selection& selection, const Shard& shard);

}  // namespace checkrun::detail
