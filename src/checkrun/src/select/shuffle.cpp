#include "select/shuffle.h"

#include <chrono>
#include <utility>

namespace checkrun::detail {

namespace {

// splitmix64: the standard distributions and std::shuffle differ between standard libraries, so a seed
// would not reproduce an order elsewhere.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_{seed} {}

  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
  }

  // Uniform in [0, bound) by rejection, so that no index is favoured.
  std::uint64_t below(std::uint64_t bound) {
    const std::uint64_t limit = std::uint64_t(0) - (std::uint64_t(0) - bound) % bound;
    for (;;) {
      const std::uint64_t value = next();
      if (limit == 0 || value < limit) {
        return value % bound;
      }
    }
  }

 private:
  std::uint64_t state_;
};

}  // namespace

void shuffle_checks(std::vector<PlannedCheck>& checks, std::uint64_t seed) {
  SplitMix64 random{seed};
  for (std::size_t i = checks.size(); i > 1; --i) {
    const auto j = static_cast<std::size_t>(random.below(i));
    std::swap(checks[i - 1], checks[j]);
  }
}

std::uint64_t seed_from_clock() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace checkrun::detail
