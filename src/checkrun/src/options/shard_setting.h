#pragma once

#include <cstddef>
#include <optional>

#include "common/result.h"
#include "options/environment.h"

namespace checkrun::detail {

/// The part of the checks one of several runs covers, as CI machines and Bazel split a suite.
struct Shard {
  std::size_t total = 1;
  std::size_t index = 0;

  bool operator==(const Shard&) const = default;
};

/// The shard the environment asks for: GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX, or Bazel's
/// TEST_TOTAL_SHARDS and TEST_SHARD_INDEX; none when neither pair is set. A pair set by half, a value
/// that is not a whole number, an index outside the total or two pairs that disagree is an error naming
/// the setting.
Result<std::optional<Shard>> read_shard(const Environment& env);

}  // namespace checkrun::detail
