#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace checkrun::detail {

/// Keeps the start times of running checks and says which have run past the limit, each once.
class SlowWatch {
 public:
  using Clock = std::chrono::steady_clock;

  /// Warns about checks running longer than `limit`.
  explicit SlowWatch(Clock::duration limit) : limit_{limit} {}

  /// Check `index` started at `at`.
  void started(std::size_t index, Clock::time_point at);
  /// Check `index` finished; it is no longer watched.
  void finished(std::size_t index);
  /// When the next not yet reported check runs past the limit; nullopt when none is watched.
  [[nodiscard]] std::optional<Clock::time_point> next_deadline() const;
  /// The checks past the limit at `now` that were not reported before; they are not reported again.
  std::vector<std::size_t> take_overdue(Clock::time_point now);

 private:
  struct Running {
    std::size_t index;
    Clock::time_point since;
    bool reported;
  };

  Clock::duration limit_;
  std::vector<Running> running_;
};

}  // namespace checkrun::detail
