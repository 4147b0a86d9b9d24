#include "select/shard.h"

#include <algorithm>
#include <string>
#include <vector>

namespace checkrun::detail {

void keep_shard(Selection& selection, const Shard& shard) {
  std::vector<std::size_t> by_name(selection.checks.size());
  for (std::size_t i = 0; i < by_name.size(); ++i) {
    by_name[i] = i;
  }
  // Stable, so that checks sharing a name keep their order and the deal stays the same from run to run.
  std::stable_sort(by_name.begin(), by_name.end(), [&](std::size_t a, std::size_t b) {
    return selection.checks[a].check->name < selection.checks[b].check->name;
  });
  std::vector<bool> kept(selection.checks.size());
  for (std::size_t rank = 0; rank < by_name.size(); ++rank) {
    kept[by_name[rank]] = rank % shard.total == shard.index;
  }
  std::vector<PlannedCheck> in_shard;
  for (std::size_t i = 0; i < selection.checks.size(); ++i) {
    if (kept[i]) {
      in_shard.push_back(selection.checks[i]);
    } else {
      ++selection.filtered_out;
    }
  }
  selection.checks = std::move(in_shard);
}

}  // namespace checkrun::detail
