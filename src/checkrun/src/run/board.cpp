/*
 * Shares one run between the threads that run its checks and the watcher that looks after them. A
 * thread takes an index from take_next, passes it to begin and then to finish; these change the
 * state under the lock and queue events instead of reporting them. report_queued later hands the
 * events to events_ with that lock released, so a slow report does not hold up the checks. Where
 * both locks are needed, telling_ is taken before the shared one.
 */
#include "run/board.h"

#include <algorithm>
#include <utility>

namespace checkrun::detail {

void RunBoard::thread_starting() {
  auto shared = lock();
  ++shared->threads_left;
}

void RunBoard::thread_not_started() {
  auto shared = lock();
  --shared->threads_left;
}

void RunBoard::thread_ended() {
  auto shared = lock();
  --shared->threads_left;
  changed.notify_all();
  wake_watcher(shared);
}

std::optional<std::size_t> RunBoard::take_next() {
  auto shared = lock();
  if (shared->stopping || shared->next == plan_.size()) {
    return std::nullopt;
  }
  // Raised under the same lock that hands out the index, so doomed_run_over cannot see a check
  // that is neither waiting nor in flight.
  ++shared->in_flight;
  return shared->next++;
}

void RunBoard::begin(std::size_t index) {
  auto shared = lock();
  queue(shared, Queued::Kind::started, CheckResult{plan_[index].check});
  if (!plan_[index].ignored) {
    shared->watch.started(index, SlowWatch::Clock::now());
  }
  notify_watcher(shared);
}

void RunBoard::finish(std::size_t index, CheckResult result) {
  auto shared = lock();
  shared->watch.finished(index);
  if (std::find(shared->blamed.begin(), shared->blamed.end(), result.check) != shared->blamed.end()) {
    // Told failed already, by the fault of a thread it started.
    notify_watcher(shared);
    // fail_running has already queued a result for this check and lowered in_flight; going on
    // would do both twice.
    return;
  }
  --shared->in_flight;
  if (result.outcome == Outcome::failed && settings_.fail_fast) {
    // Only take_next is held back by this; checks already in flight still finish and are reported.
    shared->stopping = true;
  }
  queue(shared, Queued::Kind::finished, std::move(result));
  notify_watcher(shared);
}

void RunBoard::end_failed(EndFailure failure) {
  auto shared = lock();
  shared->queued.push_back(Queued{Queued::Kind::end_failed, CheckResult{}, std::move(failure)});
  notify_watcher(shared);
}

void RunBoard::stop_for_lack_of_memory() noexcept {
  auto shared = lock();
  // Only flags are set here, as queueing an event could itself need memory.
  shared->stopping = true;
  shared->out_of_memory = true;
  // A lone thread waiting for its check's start to be told gives up instead of waiting for ever.
  changed.notify_all();
  wake_watcher(shared);
}

bool RunBoard::out_of_memory() noexcept { return lock()->out_of_memory; }

void RunBoard::stop_watching() {
  auto shared = lock();
  shared->watching_stopped = true;
  wake_watcher(shared);
}

void RunBoard::queue(Locked& shared, Queued::Kind kind, CheckResult result) {
  shared->queued.push_back(Queued{kind, std::move(result), {}});
}

void RunBoard::report_queued() {
  auto telling = telling_.lock();
  auto shared = lock();
  report_queued(telling, shared);
}

void RunBoard::report_queued(Telling& telling, Locked& shared) {
  std::vector<Queued>& batch = *telling;
  // Other threads may queue more while the lock is released below, hence the loop. telling_ stays
  // held throughout, so batches from two callers cannot overlap or change order.
  while (!shared->queued.empty()) {
    // Swapped rather than moved, so that both vectors keep their room and steady running allocates nothing.
    batch.swap(shared->queued);
    shared.unlock();
    for (Queued& event : batch) {
      switch (event.kind) {
        case Queued::Kind::started:
          events_.check_started(*event.result.check);
          break;
        case Queued::Kind::slow:
          events_.check_slow(*event.result.check);
          break;
        case Queued::Kind::finished:
          events_.check_finished(std::move(event.result));
          break;
        case Queued::Kind::end_failed:
          events_.end_failed(std::move(event.end_failure));
          break;
      }
    }
    batch.clear();
    shared.relock();
  }
}

void RunBoard::notify_watcher(Locked& shared) {
  // In a serial run with a busy watcher and no doom nobody is woken, and the event stays queued
  // until the next report_queued.
  if (!serial_ || shared->watcher_idle || doomed_.load()) {
    changed.notify_all();
    wake_watcher(shared);
  }
}

void RunBoard::wake_watcher(Locked& /*shared*/) {
  // The exchange lets only the first of several callers notify for one sleep.
  if (watcher_sleeping_.exchange(false)) {
    wakeup_.notify();
  }
}

void RunBoard::doom(Locked& shared) {
  doomed_.store(true);
  // With a rescue program and no fail_fast, stopping is left as it was, so doom alone does not end
  // the handing out of checks.
  if (!settings_.rescue_program || settings_.fail_fast) {
    shared->stopping = true;
  }
  changed.notify_all();
  wake_watcher(shared);
}

void RunBoard::fail_running(Locked& shared, RunningCheck& running, CheckResult result) {
  // The flag keeps next_give_up from choosing this check again, while the blamed list lets a late
  // finish recognise it.
  running.blamed = true;
  shared->blamed.push_back(running.check);
  --shared->in_flight;
  shared->watch.finished(running.index);
  queue(shared, Queued::Kind::finished, std::move(result));
}

bool RunBoard::doomed_run_over(const Locked& shared) const {
  return doomed_.load() && shared->in_flight == 0 && (shared->stopping || shared->next == plan_.size());
}

std::vector<const CheckDescriptor*> RunBoard::not_started(const Locked& shared) const {
  std::vector<const CheckDescriptor*> checks;
  // Indexes from next on were never handed out: with next at 2 in a plan of 5, these are 2, 3 and
  // 4.
  for (std::size_t index = shared->next; index < plan_.size(); ++index) {
    checks.push_back(plan_[index].check);
  }
  return checks;
}

std::optional<std::chrono::steady_clock::time_point> RunBoard::next_give_up(const Locked& shared) {
  std::optional<std::chrono::steady_clock::time_point> first;
  for (const RunningCheck& running : shared->running) {
    if (running.give_up_at && !running.blamed && (!first || *running.give_up_at < *first)) {
      first = running.give_up_at;
    }
  }
  return first;
}

RunBoard::Running::Running(RunBoard& board, const RunningCheck& running) : board_{board}, check_{running.check} {
  auto shared = board_.lock();
  shared->running.push_back(running);
  // A watcher asleep past this check's time limit would give up on it late.
  if (running.give_up_at && (!shared->watcher_wakes_at || *running.give_up_at < *shared->watcher_wakes_at)) {
    board_.wake_watcher(shared);
  }
}

RunBoard::Running::~Running() {
  auto shared = board_.lock();
  // Removed by check, not by position, since other entries may have come and gone meanwhile.
  std::erase_if(shared->running, [this](const RunningCheck& entry) { return entry.check == check_; });
}

}  // namespace checkrun::detail
