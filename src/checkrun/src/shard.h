#pragma once

#include <cstddef>
#include <optional>

#include "environment.h"
#include "options.h"
#include "result.h"
#include "selection.h"

namespace checkrun::detail {

/// The shard the environment asks for: GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX, or Bazel's
/// TEST_TOTAL_SHARDS and TEST_SHARD_INDEX; none when neither pair is set. A pair set by half, a value
/// that is not a whole number, an index outside the total or two pairs that disagree is an error naming
/// the setting.
Result<std::optional<Shard>> read_shard(const Environment& env);

/// Keeps the selected checks of `shard`: the checks in order of their names, dealt out in turn, so that the
/// split is the same wherever it runs whatever order the checks were given in, and every check falls in
/// exactly one shard. The others count as filtered out.
void keep_shard(Selection& selection, const Shard& shard);

}  // namespace checkrun::detail
