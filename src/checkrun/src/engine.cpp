#include "engine.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "capture.h"
#include "console.h"
#include "execution.h"
#include "slow_watch.h"

namespace checkrun::detail {

namespace {

// The calling thread's stream output goes to `buffer` while this lives; nothing happens without a capture.
class CaptureScope {
 public:
  CaptureScope(OutputCapture* capture, std::string& buffer) : capture_{capture} {
    if (capture_ != nullptr) {
      capture_->attach(buffer);
    }
  }
  ~CaptureScope() {
    if (capture_ != nullptr) {
      capture_->detach();
    }
  }
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

 private:
  OutputCapture* capture_;
};

// Only a mutex and a condition variable: std::latch, std::counting_semaphore and atomic waits lose wake-ups on
// MinGW's libstdc++ 12.
class Pool {
 public:
  Pool(std::span<const PlannedCheck> plan, const EngineSettings& settings, EngineEvents& events,
       OutputCapture* capture)
      : plan_{plan}, settings_{settings}, events_{events}, capture_{capture}, watch_{settings.slow_after} {}

  // Counted before the start, so that a worker that ends at once cannot leave the count below zero.
  void worker_starting() {
    const std::lock_guard lock{mutex_};
    ++workers_left_;
  }

  void worker_not_started(std::size_t started, std::size_t wanted, std::string_view reason) {
    const std::lock_guard lock{mutex_};
    --workers_left_;
    events_.workers_short(started, wanted, reason);
  }

  void work() {
    try {
      while (const auto index = take_next()) {
        CheckResult result = plan_[*index].ignored ? CheckResult{plan_[*index].check, Outcome::ignored}
                                                    : execute(*plan_[*index].check);
        const std::lock_guard lock{mutex_};
        watch_.finished(*index);
        if (result.outcome == Outcome::failed && settings_.fail_fast) {
          stopping_ = true;
        }
        events_.check_finished(std::move(result));
      }
    } catch (const std::bad_alloc&) {
      // Escaping a worker would end the process; the caller rethrows once every worker has ended.
      stop_for_lack_of_memory();
    }
    const std::lock_guard lock{mutex_};
    --workers_left_;
    changed_.notify_all();
  }

  // Starts no further check; `out_of_memory` tells the caller afterwards.
  void stop_for_lack_of_memory() noexcept {
    const std::lock_guard lock{mutex_};
    stopping_ = true;
    out_of_memory_ = true;
  }

  [[nodiscard]] bool out_of_memory() noexcept {
    const std::lock_guard lock{mutex_};
    return out_of_memory_;
  }

  void watch() {
    std::unique_lock lock{mutex_};
    while (workers_left_ > 0) {
      if (const auto deadline = watch_.next_deadline()) {
        changed_.wait_until(lock, *deadline);
      } else {
        changed_.wait(lock);
      }
      for (const std::size_t index : watch_.take_overdue(SlowWatch::Clock::now())) {
        events_.check_slow(*plan_[index].check);
      }
    }
  }

 private:
  std::optional<std::size_t> take_next() {
    const std::lock_guard lock{mutex_};
    if (stopping_ || next_ == plan_.size()) {
      return std::nullopt;
    }
    const std::size_t index = next_++;
    events_.check_started(*plan_[index].check);
    if (!plan_[index].ignored) {
      watch_.started(index, SlowWatch::Clock::now());
      changed_.notify_all();
    }
    return index;
  }

  CheckResult execute(const CheckDescriptor& check) {
    CheckResult result{&check};
    std::optional<Failure> failure;
    {
      // Detached on every way out, so that no route is left to a buffer that is gone.
      const CaptureScope scope{capture_, result.output};
      failure = attempt_check(check);
    }
    Verdict verdict = judge(check.should_panic, failure);
    result.outcome = verdict.outcome;
    if (failure) {
      const std::string report = failure_report(check.name, *failure, hint_due(verdict, *failure));
      if (capture_ != nullptr) {
        result.output += report;
      } else {
        write_stderr(report);
      }
    }
    if (verdict.note) {
      result.output += "note: " + *verdict.note + "\n";
    }
    return result;
  }

  // The debugger hint goes with the first thrown failure that fails its check: a returned text has no throw
  // to stop at, and an expected failure is not shown.
  bool hint_due(const Verdict& verdict, const Failure& failure) {
    if (verdict.outcome != Outcome::failed || !failure.thrown) {
      return false;
    }
    const std::lock_guard lock{mutex_};
    return !std::exchange(hint_given_, true);
  }

  std::span<const PlannedCheck> plan_;
  const EngineSettings& settings_;
  EngineEvents& events_;
  OutputCapture* capture_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;
  std::size_t workers_left_ = 0;
  bool stopping_ = false;
  bool out_of_memory_ = false;
  bool hint_given_ = false;
  SlowWatch watch_;
};

}  // namespace

Result<std::thread> start_system_thread(std::function<void()> work) {
  try {
    return std::thread{std::move(work)};
  } catch (const std::system_error& error) {
    return Error{error.code().message()};
  }
}

void run_checks(std::span<const PlannedCheck> plan, const EngineSettings& settings, EngineEvents& events) {
  if (plan.empty()) {
    return;
  }
  std::optional<OutputCapture> capture;
  if (settings.capture) {
    capture.emplace();
  }
  const std::size_t wanted = std::clamp<std::size_t>(settings.threads, 1, plan.size());
  Pool pool{plan, settings, events, capture ? &*capture : nullptr};
  std::vector<std::thread> threads;
  threads.reserve(wanted);
  try {
    while (threads.size() < wanted) {
      pool.worker_starting();
      Result<std::thread> started = settings.start_thread([&pool] { pool.work(); });
      if (!started.ok()) {
        // Once the system has refused a thread, the next attempt would most likely fail alike.
        pool.worker_not_started(threads.size(), wanted, started.error().reason);
        break;
      }
      threads.push_back(std::move(started).value());
    }
    if (threads.empty()) {
      pool.worker_starting();
      pool.work();
    } else {
      pool.watch();
    }
  } catch (const std::bad_alloc&) {
    // The workers that did start still have to be joined before this can be told.
    pool.stop_for_lack_of_memory();
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  if (pool.out_of_memory()) {
    throw std::bad_alloc{};
  }
}

}  // namespace checkrun::detail
