#pragma once

#include <cstdint>
#include <vector>

#include "select/selection.h"

namespace checkrun::detail {

/// Reorders the checks by a permutation that depends only on `seed`, the same on every platform.
void shuffle_checks(std::vector<PlannedCheck>& checks, std::uint64_t seed);

/// A seed for --shuffle without --shuffle-seed, taken from the clock.
std::uint64_t seed_from_clock();

}  // namespace checkrun::detail
