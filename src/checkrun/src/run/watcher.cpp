#include "run/watcher.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "ivrel/platform/wait.h"

namespace checkrun::detail {

void Watcher::watch(bool for_threads) {
  platform::DescriptorCapture* const written = board_.settings().descriptors;
  platform::FaultTrap* const trap = board_.trap();
  platform::Wakeup& wakeup = board_.wakeup();
  const std::optional<platform::Waitable> written_ready = written != nullptr ? written->waitable() : std::nullopt;
  // The sources in the order Windows tells them: a fault before the rest.
  std::vector<platform::Waitable> sources;
  std::uint32_t fault_bit = 0;
  std::uint32_t written_bit = 0;
  if (trap != nullptr) {
    fault_bit = std::uint32_t{1} << sources.size();
    sources.push_back(trap->waitable());
  }
  if (written_ready) {
    written_bit = std::uint32_t{1} << sources.size();
    sources.push_back(*written_ready);
  }
  std::uint32_t wake_bit = 0;
  if (wakeup.valid()) {
    wake_bit = std::uint32_t{1} << sources.size();
    sources.push_back(wakeup.waitable());
  }
  // Where a source cannot be waited for, it is looked at this often.
  std::optional<std::chrono::milliseconds> look_every;
  if ((written != nullptr && !written_ready) || !wakeup.valid()) {
    look_every = std::chrono::milliseconds{5};
  }
  // The first time round, everything is looked at; so the trap learns which thread watches.
  std::uint32_t ready = ~std::uint32_t{0};
  while (true) {
    if ((ready & wake_bit) != 0) {
      wakeup.clear();
    }
    if (written != nullptr && (!written_ready || (ready & written_bit) != 0)) {
      written->read();
    }
    if ((ready & fault_bit) != 0) {
      while (const auto fault = trap->take()) {
        recovery_.take_in(*fault);
      }
    }
    auto shared = board_.lock();
    const auto now = SlowWatch::Clock::now();
    if (const std::size_t held = recovery_.give_up_overdue(shared, now); held > 0) {
      shared.unlock();
      recovery_.replace_held(held);
      shared.relock();
    }
    bool overdue = false;
    for (const std::size_t index : shared->watch.take_overdue(now)) {
      board_.queue(shared, Queued::Kind::slow, CheckResult{board_.planned(index).check});
      overdue = true;
    }
    if (!shared->queued.empty() && (for_threads || overdue)) {
      // Under the right to tell, which a process ending in the middle of the run takes for good.
      shared.unlock();
      board_.report_queued();
      shared.relock();
    }
    // Not before everything the threads queued is told: the last of them may have queued and ended while the
    // watcher was telling the batch before.
    const bool all_told = shared->threads_left == 0 && shared->queued.empty();
    if (for_threads ? all_told || board_.doomed_run_over(shared) : shared->watching_stopped) {
      return;
    }
    if (for_threads && !shared->queued.empty()) {
      ready = 0;
      continue;
    }
    std::optional<SlowWatch::Clock::time_point> deadline = shared->watch.next_deadline();
    if (const auto give_up = RunBoard::next_give_up(shared); give_up && (!deadline || *give_up < *deadline)) {
      deadline = give_up;
    }
    // Run serially, a check's start needs telling only to a watcher that waits for no deadline at all.
    shared->watcher_idle = !deadline;
    shared->watcher_wakes_at = deadline;
    board_.watcher_sleeps(true);
    shared.unlock();
    std::optional<std::chrono::milliseconds> timeout = look_every;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - SlowWatch::Clock::now());
      timeout = timeout ? std::min(*timeout, left) : left;
    }
    ready = platform::wait_any(sources, timeout);
    board_.watcher_sleeps(false);
  }
}

}  // namespace checkrun::detail
