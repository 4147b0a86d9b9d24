#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ivrel/platform/descriptor_capture.h"
#include "ivrel/platform/faults.h"
#include "ivrel/platform/wait.h"

#include "common/check_result.h"
#include "run/engine.h"
#include "run/guarded.h"
#include "run/slow_watch.h"
#include "select/selection.h"

namespace checkrun::detail {

/// A check running now, with the buffers its output is captured in and the thread that runs it.
struct RunningCheck {
  const CheckDescriptor* check;
  std::size_t index;
  const std::string* output;
  /// What it wrote to the standard descriptors, where they are captured.
  platform::Collected* written;
  platform::ThreadId thread;
  std::chrono::steady_clock::time_point started;
  /// Run by this process's thread, not by a process of its own: only such a check can crash or end this process.
  bool in_this_process = true;
  /// Where it runs in this process and time limits are enforced: when it is given up on, failed and left to run,
  /// a while past its limit.
  std::optional<std::chrono::steady_clock::time_point> give_up_at{};
  /// Told failed before its thread was done with it; its own end is not told.
  bool blamed = false;
};

/// An event waiting to be told; started and slow ones carry only the check, an end that failed only that.
struct Queued {
  enum class Kind { started, slow, finished, end_failed };
  Kind kind;
  CheckResult result;
  EndFailure end_failure{};
};

/// What the threads of a run share.
struct BoardState {
  explicit BoardState(std::chrono::steady_clock::duration slow_after) : watch{slow_after} {}

  /// Events not yet told, in the order they happened.
  std::vector<Queued> queued;
  /// The next check of the plan to take.
  std::size_t next = 0;
  /// Threads of the run still taking checks.
  std::size_t threads_left = 0;
  /// No further check is taken.
  bool stopping = false;
  bool out_of_memory = false;
  std::vector<RunningCheck> running;
  /// Checks taken and not yet told finished.
  std::size_t in_flight = 0;
  /// Checks told failed before their threads were done with them; their own end is not told.
  std::vector<const CheckDescriptor*> blamed;
  /// What dooms the process, said once, and how it is to end: by a fault, or with 101 otherwise, whichever
  /// came first.
  std::string doom_message;
  std::optional<ProcessEnd> ending_by;
  /// A thread is completing the run's report before the process ends.
  bool ending = false;
  /// The watcher waits for no deadline; it is to end.
  bool watcher_idle = false;
  /// When the watcher looks again, at the latest, where it waits for a deadline.
  std::optional<std::chrono::steady_clock::time_point> watcher_wakes_at;
  bool watching_stopped = false;
  SlowWatch watch;
};

/// The run's books: which checks are taken, running and finished, the events waiting to be told and who tells
/// them, and the word to the watcher. Everything the threads share is behind one lock. Only a mutex and a
/// condition variable: std::latch, std::counting_semaphore and atomic waits lose wake-ups on MinGW's
/// libstdc++ 12.
class RunBoard {
 public:
  using Locked = Guarded<BoardState>::Locked;
  using Telling = Guarded<std::vector<Queued>>::Locked;

  RunBoard(std::span<const PlannedCheck> plan, const EngineSettings& settings, EngineEvents& events, bool serial)
      : plan_{plan}, settings_{settings}, events_{events}, serial_{serial}, shared_{settings.slow_after} {}

  [[nodiscard]] Locked lock() { return shared_.lock(); }
  [[nodiscard]] const PlannedCheck& planned(std::size_t index) const { return plan_[index]; }
  [[nodiscard]] const EngineSettings& settings() const { return settings_; }

  /// Counted before the start, so that a thread that ends at once cannot leave the count below zero.
  void thread_starting();
  void thread_not_started();
  /// A thread of the run has no more checks to run.
  void thread_ended();

  /// The next check of the plan, taken for the calling thread; it has not started.
  std::optional<std::size_t> take_next();
  /// A taken check starts (or is to be reported ignored).
  void begin(std::size_t index);
  void finish(std::size_t index, CheckResult result);
  /// A shared resource's end failed in a process that ran checks.
  void end_failed(EndFailure failure);

  /// Takes no further check; `out_of_memory` tells the caller afterwards.
  void stop_for_lack_of_memory() noexcept;
  [[nodiscard]] bool out_of_memory() noexcept;
  void stop_watching();

  void queue(Locked& shared, Queued::Kind kind, CheckResult result);
  /// For a thread that reports while another may too (the serial watcher): one batch after the other, in the
  /// order they were taken from the queue.
  void report_queued();
  /// Reports in the order the events were queued, with the lock released, so that a slow reader of the report
  /// holds up no thread. Returns with the queue empty and the lock held.
  void report_queued(Telling& telling, Locked& shared);
  /// The right to tell events, held while they are told.
  [[nodiscard]] Telling telling() { return telling_.lock(); }

  /// Wakes the watcher where it waits for this word: run serially, the calling thread tells of its own checks,
  /// and the watcher needs waking only when it waits for no deadline at all; otherwise every check would cost a
  /// wake-up and a switch of threads.
  void notify_watcher(Locked& shared);
  /// Held from the watcher's last look to its going to sleep, so that the watcher misses no word.
  void wake_watcher(Locked& shared);
  /// What the watcher sleeps on, and whether it does or is about to: a change needs telling it then.
  [[nodiscard]] platform::Wakeup& wakeup() { return wakeup_; }
  void watcher_sleeps(bool sleeping) { watcher_sleeping_.store(sleeping); }

  /// A check crashed the process, called exit or was given up on: the run goes on without its thread, the
  /// checks after it run in worker processes, or none where there is no program for them, and once the report
  /// is complete the process ends by what came first.
  void doom(Locked& shared);
  [[nodiscard]] bool doomed() const noexcept { return doomed_.load(); }
  /// Tells `running` finished with `result` before its thread is done with it (a crash, an exit or its time
  /// limit held the thread); the end its thread may yet come to is not told.
  void fail_running(Locked& shared, RunningCheck& running, CheckResult result);
  /// When the first running check not yet given up on is, at its time limit.
  [[nodiscard]] static std::optional<std::chrono::steady_clock::time_point> next_give_up(const Locked& shared);
  /// Doomed, every check has run or been told failed, or none is to start.
  [[nodiscard]] bool doomed_run_over(const Locked& shared) const;
  [[nodiscard]] std::vector<const CheckDescriptor*> not_started(const Locked& shared) const;

  /// Checks run in this process and a thread watches: the trap tells of a thread meeting a fatal fault. Set
  /// before the run's threads start.
  void set_trap(platform::FaultTrap* trap) { trap_ = trap; }
  [[nodiscard]] platform::FaultTrap* trap() const { return trap_; }

  /// Signalled when a thread ends, a check is told finished, or the run stops.
  std::condition_variable changed;

  /// A check listed as running while it runs.
  class Running {
   public:
    Running(RunBoard& board, const RunningCheck& running);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    RunBoard& board_;
    const CheckDescriptor* check_;
  };

 private:
  std::span<const PlannedCheck> plan_;
  const EngineSettings& settings_;
  EngineEvents& events_;
  bool serial_;
  platform::FaultTrap* trap_ = nullptr;

  Guarded<BoardState> shared_;
  // The events being told, held while they are, where two threads may tell them: one batch after the other.
  Guarded<std::vector<Queued>> telling_;
  std::atomic<bool> doomed_{false};
  platform::Wakeup wakeup_;
  std::atomic<bool> watcher_sleeping_{false};
};

}  // namespace checkrun::detail
