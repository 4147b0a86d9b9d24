// The commands a parse has entered, the root first, as the objects of opt-in features read them: matching
// hands them its levels, and each that needs the path builds it, on the stack.
#pragma once

#include <span>

#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/small_vector.h"

namespace cmdline::internal {

class CommandPath {
 public:
  explicit CommandPath(std::span<const detail::Level> levels) {
    for (const detail::Level& level : levels) commands_.push_back(level.command);
  }
  [[nodiscard]] std::span<const Command* const> commands() const noexcept {
    return {commands_.data(), commands_.size()};
  }

 private:
  detail::SmallVector<const Command*, 8> commands_;
};

}  // namespace cmdline::internal
