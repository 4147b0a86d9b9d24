/*
 * Keeps the running checks in an unsorted list, which next_deadline scans for the earliest time to
 * look again and take_overdue scans to mark and return those past the limit.
 */
#include "run/slow_watch.h"

#include <algorithm>

namespace checkrun::detail {

void SlowWatch::started(std::size_t index, Clock::time_point at) { running_.push_back(Running{index, at, false}); }

void SlowWatch::finished(std::size_t index) {
  std::erase_if(running_, [index](const Running& running) { return running.index == index; });
}

std::optional<SlowWatch::Clock::time_point> SlowWatch::next_deadline() const {
  std::optional<Clock::time_point> next;
  for (const Running& running : running_) {
    if (!running.reported && (!next || running.since + limit_ < *next)) {
      next = running.since + limit_;
    }
  }
  return next;
}

std::vector<std::size_t> SlowWatch::take_overdue(Clock::time_point now) {
  std::vector<std::size_t> overdue;
  for (Running& running : running_) {
    // Includes the limit itself, so that a call exactly at next_deadline finds its check: started
    // at 10 s with a limit of 60 s, it is overdue at 70 s.
    if (!running.reported && running.since + limit_ <= now) {
      running.reported = true;
      overdue.push_back(running.index);
    }
  }
  return overdue;
}

}  // namespace checkrun::detail
