#include "run/engine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ivrel/platform/faults.h"
#include "ivrel/platform/wait.h"

#include "report/console.h"
#include "run/capture.h"
#include "run/execution.h"
#include "run/executor.h"
#include "run/exit_watch.h"
#include "run/guarded.h"
#include "run/slow_watch.h"
#include "run/stream_state.h"

namespace checkrun::detail {

namespace {

// A check's bytes written past its streams; those written while other checks ran too come under a heading, as
// they may be any of theirs.
std::string written_text(const platform::Collected& written) {
  std::string text = written.alone;
  if (!written.shared.empty()) {
    text += "---- written while other checks ran too ----\n";
    text += written.shared;
  }
  return text;
}

// Hands the planned checks out in order to the run's threads, each running them through an executor of its
// own; keeps fail-fast and the time limits, tells the events in the order they happened, and when a check
// crashes the process or calls exit, blames it alone and has the rest run in worker processes. Only a mutex and
// a condition variable: std::latch, std::counting_semaphore and atomic waits lose wake-ups on MinGW's
// libstdc++ 12.
class Dispatcher final : public ProcessEnding {
 public:
  Dispatcher(std::span<const PlannedCheck> plan, const EngineSettings& settings, EngineEvents& events,
             OutputCapture* capture, StandardStreams& streams, bool serial)
      : plan_{plan},
        settings_{settings},
        events_{events},
        capture_{capture},
        streams_{streams},
        serial_{serial},
        calling_thread_works_{serial},
        shared_{settings.slow_after} {}

  // Counted before the start, so that a worker that ends at once cannot leave the count below zero.
  void worker_starting() {
    auto shared = shared_.lock();
    ++shared->workers_left;
  }

  void worker_not_started() {
    auto shared = shared_.lock();
    --shared->workers_left;
  }

  // Runs checks until none is left. `reporting` only on the calling thread, in a serial run or when no worker
  // could be started: it then makes the reports itself, between its checks, so that what a check writes past
  // the capture follows its start.
  void work(bool reporting = false) {
    const platform::ThreadId thread = platform::current_thread_id();
    try {
      // A stack of its own to meet a fault on, so that a check overflowing this thread's is told of too.
      std::optional<platform::FaultTrap::ThreadGuard> guard;
      if (trap_ != nullptr) {
        guard.emplace();
      }
      // This thread's way of running checks, and whether it is the one that takes over after a crash or an exit.
      std::unique_ptr<CheckExecutor> executor;
      bool rescuing = false;
      // Taken and handed over to the executor ahead of their start, oldest first.
      std::deque<std::size_t> handed;
      while (const auto taken = handed.empty() ? take_next() : std::optional{handed.front()}) {
        const bool handed_over = !handed.empty();
        if (handed_over) {
          handed.pop_front();
        }
        const std::size_t index = *taken;
        begin(index);
        if (reporting) {
          report_queued();
        }
        CheckResult result{plan_[index].check, Outcome::ignored};
        if (!plan_[index].ignored) {
          // Once a check has crashed this process or called exit, the rest run in worker processes.
          if (!executor || (crashed_.load() && !rescuing)) {
            rescuing = crashed_.load();
            executor = make_executor(rescuing);
          }
          if (!handed_over) {
            executor->hand_over(*plan_[index].check);
          }
          hand_over_ahead(*executor, handed);
          result = execute(index, thread, *executor);
        }
        finish(index, std::move(result));
        if (reporting) {
          report_queued();
        }
      }
    } catch (const std::bad_alloc&) {
      // Escaping a worker would end the process; the caller rethrows once every worker has ended.
      stop_for_lack_of_memory();
    }
    auto shared = shared_.lock();
    --shared->workers_left;
    changed_.notify_all();
    wake_watcher(shared);
  }

  // Starts no further check; `out_of_memory` tells the caller afterwards.
  void stop_for_lack_of_memory() noexcept {
    auto shared = shared_.lock();
    shared->stopping = true;
    shared->out_of_memory = true;
    // A lone worker waiting for its check's start to be told gives up instead of waiting for ever.
    changed_.notify_all();
    wake_watcher(shared);
  }

  [[nodiscard]] bool out_of_memory() noexcept {
    auto shared = shared_.lock();
    return shared->out_of_memory;
  }

  // Watches the run until `stop_watching` or, where `for_workers`, until every worker has ended, making their
  // reports too: reads what the checks write past their streams as it comes, so that no writer waits on a full
  // pipe, tells of the faults threads meet and of checks running past the limit. One thread does all of it, so
  // that a run costs no more threads than it has workers; it sleeps until one of these or a word from a worker.
  void watch(bool for_workers) {
    platform::DescriptorCapture* const written = settings_.descriptors;
    const std::optional<platform::Waitable> written_ready = written != nullptr ? written->waitable() : std::nullopt;
    // The sources in the order Windows tells them: a fault before the rest.
    std::vector<platform::Waitable> sources;
    std::uint32_t fault_bit = 0;
    std::uint32_t written_bit = 0;
    if (trap_ != nullptr) {
      fault_bit = std::uint32_t{1} << sources.size();
      sources.push_back(trap_->waitable());
    }
    if (written_ready) {
      written_bit = std::uint32_t{1} << sources.size();
      sources.push_back(*written_ready);
    }
    std::uint32_t wake_bit = 0;
    if (wakeup_.valid()) {
      wake_bit = std::uint32_t{1} << sources.size();
      sources.push_back(wakeup_.waitable());
    }
    // Where a source cannot be waited for, it is looked at this often.
    std::optional<std::chrono::milliseconds> look_every;
    if ((written != nullptr && !written_ready) || !wakeup_.valid()) {
      look_every = std::chrono::milliseconds{5};
    }
    // The first time round, everything is looked at; so the trap learns which thread watches.
    std::uint32_t ready = ~std::uint32_t{0};
    while (true) {
      if ((ready & wake_bit) != 0) {
        wakeup_.clear();
      }
      if (written != nullptr && (!written_ready || (ready & written_bit) != 0)) {
        written->read();
      }
      if ((ready & fault_bit) != 0) {
        while (const auto fault = trap_->take()) {
          take_in(*fault);
        }
      }
      auto shared = shared_.lock();
      bool overdue = false;
      for (const std::size_t index : shared->watch.take_overdue(SlowWatch::Clock::now())) {
        queue(shared, Queued::Kind::slow, CheckResult{plan_[index].check});
        overdue = true;
      }
      if (!shared->queued.empty() && (for_workers || overdue)) {
        // Under the reporting lock, which a process ending in the middle of the run takes for good.
        shared.unlock();
        report_queued();
        shared.relock();
      }
      if (for_workers ? shared->workers_left == 0 || run_over_after_crash(shared) : shared->watching_stopped) {
        return;
      }
      if (for_workers && !shared->queued.empty()) {
        ready = 0;
        continue;
      }
      const auto deadline = shared->watch.next_deadline();
      // Run serially, a check's start needs telling only to a watcher that waits for no deadline at all.
      shared->watcher_idle = !deadline;
      watcher_sleeping_.store(true);
      shared.unlock();
      std::optional<std::chrono::milliseconds> timeout = look_every;
      if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - SlowWatch::Clock::now());
        timeout = timeout ? std::min(*timeout, left) : left;
      }
      ready = platform::wait_any(sources, timeout);
      watcher_sleeping_.store(false);
    }
  }

  void stop_watching() {
    auto shared = shared_.lock();
    shared->watching_stopped = true;
    wake_watcher(shared);
  }

  // Called in the thread that is ending the process, from its exit handler, which must not return: the check
  // this thread runs fails, the checks running beside it finish as they would have, and the checks not yet
  // started run in processes of their own, this thread taking the place of the worker it was. Once the report is
  // complete the process ends with 101, so that a check that called exit never passes for a successful run.
  [[noreturn]] void process_ending(std::optional<int> status) override {
    // What the checks left in the C library's buffers goes out before the rest of the report.
    std::fflush(nullptr);
    if (capture_ != nullptr) {
      // This thread's route leads to a check that will not finish.
      capture_->detach();
    }
    const std::string why = status ? "the process was ended with exit status " + std::to_string(*status)
                                   : std::string{"the process was ended by exit or quick_exit"};
    {
      auto shared = shared_.lock();
      blame(shared, platform::current_thread_id(), why, ProcessEnd::exited);
      if (!shared->ending_by.has_value()) {
        shared->ending_by = ProcessEnd::exited;
      }
      ++shared->workers_left;
    }
    work(calling_thread_works_);
    end_doomed_run();
  }

  // Checks run in this process and a thread watches: `trap` tells of a thread meeting a fatal fault.
  void set_trap(platform::FaultTrap& trap) { trap_ = &trap; }
  void clear_trap() { trap_ = nullptr; }

  // No worker was started: the calling thread runs the checks and reports between them.
  void calling_thread_works() { calling_thread_works_ = true; }

  [[nodiscard]] bool crashed() const noexcept { return crashed_.load(); }

  // Tells of a fault a thread met, and has the run go on without the thread, which is held until the process
  // ends by the fault. A fault no check is to blame for, one of the runner's own, ends the process at once.
  void take_in(const platform::Fault& fault) {
    const std::optional<std::size_t> replacements = take_fault(fault);
    if (!replacements) {
      trap_->end_process();
    }
    trap_->taken(fault);
    for (std::size_t i = 0; i < *replacements; ++i) {
      if (!start_replacement()) {
        // Faults met meanwhile wait for this.
        replace();
      }
    }
  }

  // After a crash or an exit, once no check is left to run or to tell of: completes the report, names what did
  // not run and ends the process, by the first fault or with 101 after an exit, whichever came first. Only the
  // first thread to get here does; others wait for the end.
  [[noreturn]] void end_doomed_run() {
    if (std::exchange(shared_.lock()->ending, true)) {
      while (true) {
        std::this_thread::sleep_for(std::chrono::hours{1});
      }
    }
    // Held for good, once whoever tells events now is done: the report is completed here alone.
    auto telling = telling_.lock();
    auto shared = shared_.lock();
    while (true) {
      report_queued(telling, shared);
      if (run_over_after_crash(shared)) {
        break;
      }
      shared.wait(changed_);
    }
    const std::vector<const CheckDescriptor*> not_run = not_started(shared);
    std::string what = shared->crash_message;
    // Said where they could, whichever threads got to them: which did depends on timing alone.
    if (settings_.rescue_program && not_run.empty()) {
      what += "; the checks after it ran in processes of their own";
    }
    const bool crashed = shared->ending_by == ProcessEnd::crashed;
    shared.unlock();
    if (settings_.on_process_end) {
      settings_.on_process_end(what, not_run);
    }
    if (crashed) {
      trap_->end_process();
    }
    std::_Exit(101);
  }

 private:
  // A check running now, with the buffer its output is captured in and the thread that runs it.
  struct RunningCheck {
    const CheckDescriptor* check;
    std::size_t index;
    const std::string* output;
    // What it wrote to the standard descriptors, where they are captured.
    platform::Collected* written;
    platform::ThreadId thread;
    std::chrono::steady_clock::time_point started;
    // Already told failed by a fault; its own end is not told.
    bool blamed = false;
  };

  // A check listed as running while it runs.
  class Running {
   public:
    Running(Dispatcher& dispatcher, const RunningCheck& running) : dispatcher_{dispatcher}, check_{running.check} {
      auto shared = dispatcher_.shared_.lock();
      shared->running.push_back(running);
    }
    ~Running() {
      auto shared = dispatcher_.shared_.lock();
      std::erase_if(shared->running, [this](const RunningCheck& entry) { return entry.check == check_; });
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    Dispatcher& dispatcher_;
    const CheckDescriptor* check_;
  };

  // An event waiting for the calling thread to report it; started and slow ones carry only the check.
  struct Queued {
    enum class Kind { started, slow, finished };
    Kind kind;
    CheckResult result;
  };

  // What the threads of the run share.
  struct Shared {
    explicit Shared(std::chrono::steady_clock::duration slow_after) : watch{slow_after} {}

    // Events not yet told, in the order they happened.
    std::vector<Queued> queued;
    // The next check of the plan to start.
    std::size_t next = 0;
    std::size_t workers_left = 0;
    // No further check starts.
    bool stopping = false;
    bool out_of_memory = false;
    std::vector<RunningCheck> running;
    // Checks taken and not yet told finished.
    std::size_t in_flight = 0;
    // Checks told failed by a crash or an exit; their own end is not told.
    std::vector<const CheckDescriptor*> blamed;
    // What is ending the process, said once, and how: by a fault or an exit, whichever came first.
    std::string crash_message;
    std::optional<ProcessEnd> ending_by;
    // A thread is completing the run's report before the process ends.
    bool ending = false;
    // The watcher waits for no deadline; it is to end.
    bool watcher_idle = false;
    bool watching_stopped = false;
    SlowWatch watch;
  };
  using Locked = Guarded<Shared>::Locked;

  // The next check of the plan, taken for this thread; it has not started.
  std::optional<std::size_t> take_next() {
    auto shared = shared_.lock();
    if (shared->stopping || shared->next == plan_.size()) {
      return std::nullopt;
    }
    ++shared->in_flight;
    return shared->next++;
  }

  void begin(std::size_t index) {
    auto shared = shared_.lock();
    queue(shared, Queued::Kind::started, CheckResult{plan_[index].check});
    if (!plan_[index].ignored) {
      shared->watch.started(index, SlowWatch::Clock::now());
    }
    notify_watcher(shared);
  }

  // Takes checks as far ahead as `executor` would have them, and hands over those that run; once half are
  // gone, so that they go over together. Not where a failure stops the run: a check handed over may have started.
  void hand_over_ahead(CheckExecutor& executor, std::deque<std::size_t>& handed) {
    const std::size_t ahead = settings_.fail_fast ? 0 : executor.ahead();
    if (handed.size() * 2 > ahead) {
      return;
    }
    while (handed.size() < ahead) {
      const std::optional<std::size_t> taken = take_next();
      if (!taken) {
        return;
      }
      handed.push_back(*taken);
      if (!plan_[*taken].ignored) {
        executor.hand_over(*plan_[*taken].check);
      }
    }
  }

  void finish(std::size_t index, CheckResult result) {
    auto shared = shared_.lock();
    shared->watch.finished(index);
    if (std::find(shared->blamed.begin(), shared->blamed.end(), result.check) != shared->blamed.end()) {
      // Told failed already, by the fault of a thread it started.
      notify_watcher(shared);
      return;
    }
    --shared->in_flight;
    if (result.outcome == Outcome::failed && settings_.fail_fast) {
      shared->stopping = true;
    }
    queue(shared, Queued::Kind::finished, std::move(result));
    notify_watcher(shared);
  }

  // Run serially, the calling thread tells of its own checks and the watcher needs waking only
  // when it waits for no deadline at all; otherwise every check would cost a wake-up and a switch of threads.
  void notify_watcher(Locked& shared) {
    if (!serial_ || shared->watcher_idle || crashed_.load()) {
      changed_.notify_all();
      wake_watcher(shared);
    }
  }

  // Held from the watcher's last look to its going to sleep, so that the watcher misses no word.
  void wake_watcher(Locked& /*shared*/) {
    if (watcher_sleeping_.exchange(false)) {
      wakeup_.notify();
    }
  }

  void queue(Locked& shared, Queued::Kind kind, CheckResult result) {
    shared->queued.push_back(Queued{kind, std::move(result)});
  }

  // What a check that will not finish wrote to the standard descriptors so far.
  std::string collect(const RunningCheck& running) {
    if (settings_.descriptors == nullptr) {
      return {};
    }
    settings_.descriptors->abandon(*running.written);
    return written_text(*running.written);
  }

  // After a crash, every check has run or been told crashed, or none is to start.
  [[nodiscard]] bool run_over_after_crash(const Locked& shared) const {
    return crashed_.load() && shared->in_flight == 0 && (shared->stopping || shared->next == plan_.size());
  }

  [[nodiscard]] std::vector<const CheckDescriptor*> not_started(const Locked& shared) const {
    std::vector<const CheckDescriptor*> checks;
    for (std::size_t index = shared->next; index < plan_.size(); ++index) {
      checks.push_back(plan_[index].check);
    }
    return checks;
  }

  // Tells of the checks a fault fails: the one its thread runs or, on a thread a check started, every one
  // running. Returns how many workers are to take the place of those the fault holds; null where no check is
  // to blame.
  std::optional<std::size_t> take_fault(const platform::Fault& fault) {
    auto shared = shared_.lock();
    const std::size_t blamed = blame(shared, fault.thread, "the process received " + platform::describe(fault),
                                     ProcessEnd::crashed);
    if (blamed == 0) {
      return std::nullopt;
    }
    if (!shared->ending_by.has_value()) {
      shared->ending_by = ProcessEnd::crashed;
    }
    // Without checks to run, only a calling thread that was to report needs one to take its place.
    if (shared->stopping) {
      return calling_thread_works_ ? 1 : 0;
    }
    return blamed;
  }

  // The process is to end by `what`, met on `thread`: fails the check that thread runs or, on a
  // thread a check started, every check running, each with what it wrote; from now on checks run in processes
  // of their own, or none starts where there is no program for them. Returns how many checks it failed.
  std::size_t blame(Locked& shared, platform::ThreadId thread, const std::string& what, ProcessEnd end) {
    std::vector<RunningCheck*> blamed;
    for (RunningCheck& running : shared->running) {
      if (running.thread == thread && !running.blamed) {
        blamed.push_back(&running);
      }
    }
    if (blamed.empty()) {
      for (RunningCheck& running : shared->running) {
        if (!running.blamed) {
          blamed.push_back(&running);
        }
      }
    }
    const auto now = std::chrono::steady_clock::now();
    std::string names;
    for (RunningCheck* running : blamed) {
      running->blamed = true;
      shared->blamed.push_back(running->check);
      --shared->in_flight;
      shared->watch.finished(running->index);
      CheckResult failed{running->check, Outcome::failed};
      failed.message = what + " while this check ran";
      failed.output = *running->output + collect(*running) + "note: " + failed.message + "\n";
      failed.process_end = end;
      failed.took = now - running->started;
      queue(shared, Queued::Kind::finished, std::move(failed));
      names += names.empty() ? "" : ", ";
      names += running->check->name;
    }
    if (shared->crash_message.empty()) {
      shared->crash_message = what + " while " + (names.empty() ? std::string{"no check"} : names) + " ran";
    }
    crashed_.store(true);
    if (!settings_.rescue_program) {
      shared->stopping = true;
    }
    changed_.notify_all();
    wake_watcher(shared);
    return blamed.size();
  }

  // Runs checks in place of a thread a fault holds, and ends the run where that thread was to.
  void replace() {
    work(calling_thread_works_);
    if (calling_thread_works_) {
      end_doomed_run();
    }
  }

  // On a new thread of its own, never joined: the process ends by the fault.
  bool start_replacement() {
    worker_starting();
    try {
      std::thread{[this] { replace(); }}.detach();
      return true;
    } catch (const std::system_error&) {
      worker_not_started();
      return false;
    }
  }

  // For a thread that reports while another may too (the serial watcher): one batch after the other, in the
  // order they were taken from the queue.
  void report_queued() {
    auto telling = telling_.lock();
    auto shared = shared_.lock();
    report_queued(telling, shared);
  }

  // Reports in the order the events were queued, with the lock released, so that a slow reader of the report
  // holds up no worker. Returns with the queue empty and the lock held.
  void report_queued(Guarded<std::vector<Queued>>::Locked& telling, Locked& shared) {
    std::vector<Queued>& batch = *telling;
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
        }
      }
      batch.clear();
      shared.relock();
    }
  }

  CheckResult execute(std::size_t index, platform::ThreadId thread, CheckExecutor& executor) {
    const CheckDescriptor& check = *plan_[index].check;
    CheckResult result{&check};
    const auto started = std::chrono::steady_clock::now();
    CheckOutput output;
    const Running running{*this, {&check, index, &output.streams, &output.written, thread, started}};
    Execution execution = executor.run(check, output, time_limit_of(check, started));
    Attempt& attempt = execution.attempt;
    result.process_end = execution.process_end;
    result.output = std::move(output.streams);
    const platform::Collected& written = output.written;
    result.output += written_text(written);
    result.took = std::chrono::steady_clock::now() - started;
    attempt.took = result.took;
    streams_.restore();
    Conclusion conclusion = conclude(check, attempt, settings_.time_limits, hint_given_);
    result.outcome = conclusion.outcome;
    result.message = std::move(conclusion.message);
    result.over_time_limit = conclusion.over_time_limit;
    if (capture_ != nullptr) {
      result.output += conclusion.report;
    } else if (!conclusion.report.empty()) {
      write_stderr(conclusion.report);
    }
    result.output += conclusion.note;
    return result;
  }

  std::unique_ptr<CheckExecutor> make_executor(bool rescuing) {
    if (rescuing) {
      // This process has threads of its own by now: a server forked now would copy them half-done.
      return child_executor(*settings_.rescue_program, nullptr, true, capture_ != nullptr);
    }
    if (settings_.isolated_program) {
      return child_executor(*settings_.isolated_program, settings_.fork_server, settings_.workers, capture_ != nullptr);
    }
    return in_thread_executor(capture_, settings_.descriptors);
  }

  // When an isolated check's process is killed: at its failure limit, where limits are enforced.
  std::optional<std::chrono::steady_clock::time_point> time_limit_of(const CheckDescriptor& check,
                                                                      std::chrono::steady_clock::time_point started) {
    const auto& limits = settings_.time_limits;
    if (!limits || !limits->enforced) {
      return std::nullopt;
    }
    return started + limits->threshold(check.kind).failure;
  }

  std::span<const PlannedCheck> plan_;
  const EngineSettings& settings_;
  EngineEvents& events_;
  OutputCapture* capture_;
  StandardStreams& streams_;

  bool serial_;
  // Set before any worker starts.
  bool calling_thread_works_ = false;
  // Set before the run; the watcher tells of its faults.
  platform::FaultTrap* trap_ = nullptr;

  Guarded<Shared> shared_;
  std::condition_variable changed_;
  // The events being told, held while they are, where two threads may tell them: one batch after the other.
  Guarded<std::vector<Queued>> telling_;
  // The debugger hint has been given.
  std::atomic<bool> hint_given_{false};
  // A check crashed the process or called exit: it goes on without the thread, and ends by what came first.
  std::atomic<bool> crashed_{false};
  // Wakes the watcher.
  platform::Wakeup wakeup_;
  // The watcher sleeps, or is about to: a change needs telling it.
  std::atomic<bool> watcher_sleeping_{false};
};


// One check after another on the calling thread, which tells of each between them; a watcher thread tells of a
// check running past the limit meanwhile, and of faults, and reads what checks write past their streams. No
// thread waits for another between checks, so a check costs no hand-over.
void run_serially(Dispatcher& dispatcher, const EngineSettings& settings, EngineEvents& events,
                  const std::function<void()>& unwatched) {
  std::optional<std::thread> watcher;
  try {
    Result<std::thread> started = settings.start_thread([&dispatcher] { dispatcher.watch(false); });
    if (started.ok()) {
      watcher.emplace(std::move(started).value());
    } else {
      events.workers_short(0, 1, started.error().reason);
      unwatched();
    }
    dispatcher.worker_starting();
    dispatcher.work(true);
  } catch (const std::bad_alloc&) {
    dispatcher.stop_for_lack_of_memory();
  }
  if (watcher) {
    dispatcher.stop_watching();
    watcher->join();
  }
  if (dispatcher.out_of_memory()) {
    throw std::bad_alloc{};
  }
}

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
  // As the capture left them: its buffers are what a check's streams go back to.
  StandardStreams streams;
  const std::size_t wanted = std::clamp<std::size_t>(settings.threads, 1, plan.size());
  Dispatcher dispatcher{plan, settings, events, capture ? &*capture : nullptr, streams, wanted == 1};
  std::optional<ExitWatch> exit_watch;
  std::optional<platform::FaultTrap> trap;
  if (!settings.isolated_program) {
    exit_watch.emplace(dispatcher);
    trap.emplace();
    if (trap->active()) {
      dispatcher.set_trap(*trap);
    }
  }
  // Without a thread to watch, nothing would tell of a fault, and nothing would read the checks' bytes as they
  // come: faults end the process as they would have, and bytes go where they would.
  const std::function<void()> unwatched = [&] {
    dispatcher.clear_trap();
    trap.reset();
    if (settings.descriptors != nullptr) {
      settings.descriptors->release();
    }
  };
  if (wanted == 1) {
    run_serially(dispatcher, settings, events, unwatched);
    if (dispatcher.crashed()) {
      dispatcher.end_doomed_run();
    }
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(wanted);
  try {
    while (threads.size() < wanted) {
      dispatcher.worker_starting();
      Result<std::thread> started = settings.start_thread([&dispatcher] { dispatcher.work(); });
      if (!started.ok()) {
        // Once the system has refused a thread, the next attempt would most likely fail alike.
        dispatcher.worker_not_started();
        events.workers_short(threads.size(), wanted, started.error().reason);
        break;
      }
      threads.push_back(std::move(started).value());
    }
    if (threads.empty()) {
      unwatched();
      dispatcher.calling_thread_works();
      dispatcher.worker_starting();
      dispatcher.work(true);
    } else {
      dispatcher.watch(true);
    }
  } catch (const std::bad_alloc&) {
    // The workers that did start still have to be joined before this can be told.
    dispatcher.stop_for_lack_of_memory();
  }
  if (dispatcher.crashed()) {
    // Threads the fault holds are never joined.
    dispatcher.end_doomed_run();
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  if (dispatcher.out_of_memory()) {
    throw std::bad_alloc{};
  }
}

}  // namespace checkrun::detail
