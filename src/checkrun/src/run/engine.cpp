#include "run/engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ivrel/platform/faults.h"

#include "options/options.h"
#include "report/console.h"
#include "run/board.h"
#include "run/capture.h"
#include "run/execution.h"
#include "run/executor.h"
#include "run/exit_watch.h"
#include "run/recovery.h"
#include "run/stream_state.h"
#include "run/watcher.h"

namespace checkrun::detail {

namespace {

// Hands the planned checks out in order to the run's threads, each running them through an executor of its
// own, with the time limits; the board keeps the books, fail-fast with them, and tells the events. Once a check
// has doomed this process, a thread's executor runs the rest in a worker process.
class Dispatcher {
 public:
  // How long past its time limit a check run in this process is given up on.
  static constexpr std::chrono::seconds give_up_grace{1};

  Dispatcher(RunBoard& board, OutputCapture* capture, StandardStreams& streams)
      : board_{board}, settings_{board.settings()}, capture_{capture}, streams_{streams} {}

  // Runs checks until none is left. `reporting` only on the calling thread, in a serial run or when no thread
  // could be started: it then makes the reports itself, between its checks, so that what a check writes past
  // the capture follows its start.
  void work(bool reporting = false) {
    const platform::ThreadId thread = platform::current_thread_id();
    try {
      // A stack of its own to meet a fault on, so that a check overflowing this thread's is told of too.
      std::optional<platform::FaultTrap::ThreadGuard> guard;
      if (board_.trap() != nullptr) {
        guard.emplace();
      }
      // This thread's way of running checks, and whether it is the one that takes over after a crash or an exit.
      std::unique_ptr<CheckExecutor> executor;
      bool rescuing = false;
      // Death checks', each in a process of its own, whatever the others run in.
      std::unique_ptr<CheckExecutor> dying;
      // Taken and handed over to the executor ahead of their start, oldest first.
      std::deque<std::size_t> handed;
      while (const auto taken = handed.empty() ? board_.take_next() : std::optional{handed.front()}) {
        const bool handed_over = !handed.empty();
        if (handed_over) {
          handed.pop_front();
        }
        const std::size_t index = *taken;
        board_.begin(index);
        if (reporting) {
          board_.report_queued();
        }
        const PlannedCheck& planned = board_.planned(index);
        CheckResult result{planned.check, Outcome::ignored};
        if (!planned.ignored && planned.check->death.expected()) {
          result = die(index, thread, dying);
        } else if (!planned.ignored) {
          // Once a check has doomed this process, the rest run in worker processes, where there is a program for
          // them; otherwise the run stops, and a check taken meanwhile runs here.
          const bool rescue = board_.doomed() && settings_.rescue_program.has_value();
          if (!executor || (rescue && !rescuing)) {
            rescuing = rescue;
            finish(executor);
            executor = make_executor(rescuing);
          }
          if (!handed_over) {
            executor->hand_over(*planned.check);
          }
          hand_over_ahead(*executor, handed);
          result = retried(index, thread, executor, rescuing, execute(index, thread, *executor, false));
        }
        board_.finish(index, std::move(result));
        if (reporting) {
          board_.report_queued();
        }
      }
      leave(executor, rescuing);
      finish(dying);
      if (reporting) {
        board_.report_queued();
      }
    } catch (const std::bad_alloc&) {
      // Escaping a thread would end the process; the caller rethrows once every thread has ended.
      board_.stop_for_lack_of_memory();
    }
    board_.thread_ended();
  }

 private:
  // Takes checks as far ahead as `executor` would have them, and hands over those that run; once half are
  // gone, so that they go over together. Not where a failure stops the run: a check handed over may have started.
  void hand_over_ahead(CheckExecutor& executor, std::deque<std::size_t>& handed) {
    const std::size_t ahead = settings_.fail_fast ? 0 : executor.ahead();
    if (handed.size() * 2 > ahead) {
      return;
    }
    while (handed.size() < ahead) {
      const std::optional<std::size_t> taken = board_.take_next();
      if (!taken) {
        return;
      }
      handed.push_back(*taken);
      const PlannedCheck& planned = board_.planned(*taken);
      // A death check goes to a process of its own when its turn comes.
      if (!planned.ignored && !planned.check->death.expected()) {
        executor.hand_over(*planned.check);
      }
    }
  }

  // Leaves the executor a thread is done with for the next run of a repeat, where it keeps processes; else ends it.
  void leave(std::unique_ptr<CheckExecutor>& executor, bool rescuing) {
    if (settings_.park != nullptr && executor && !rescuing && !executor->in_this_process()) {
      settings_.park->leave(std::move(executor));
    } else {
      finish(executor);
    }
  }

  // Has an executor that is done end what its process made to share, and tells the ends that failed.
  void finish(const std::unique_ptr<CheckExecutor>& executor) {
    if (executor) {
      for (EndFailure& failure : executor->finish()) {
        board_.end_failed(std::move(failure));
      }
    }
  }

  // Runs a death check in a process of its own, made for this thread the first time.
  CheckResult die(std::size_t index, platform::ThreadId thread, std::unique_ptr<CheckExecutor>& dying) {
    if (!dying) {
      const std::optional<std::string>& program =
          settings_.isolated_program ? settings_.isolated_program : settings_.rescue_program;
      if (!program) {
        CheckResult failed{board_.planned(index).check, Outcome::failed};
        failed.message = "a death check runs in a process of its own, and this run has no program to start";
        failed.output = "note: " + failed.message + "\n";
        return failed;
      }
      // The fork server copies this process as it was before any thread started: only a run that isolates its
      // checks has one.
      dying = death_executor(*program, settings_.fork_server, capture_ != nullptr);
    }
    bool rescuing = false;
    return retried(index, thread, dying, rescuing, execute(index, thread, *dying, false));
  }

  // Runs a check that failed again, as many times as it may, until it passes; the last attempt is its result and
  // keeps the others. Once this process is doomed, a check that ran in it runs again in a worker process, or not
  // at all where the run is to stop.
  CheckResult retried(std::size_t index, platform::ThreadId thread, std::unique_ptr<CheckExecutor>& executor,
                      bool& rescuing, CheckResult result) {
    const CheckDescriptor& check = *board_.planned(index).check;
    const unsigned retries = std::min(check.retries.value_or(settings_.retries), max_retries);
    std::vector<CheckResult> earlier;
    while (result.outcome == Outcome::failed && earlier.size() < retries) {
      if (board_.doomed() && executor->in_this_process()) {
        if (!settings_.rescue_program) {
          break;
        }
        if (!rescuing) {
          rescuing = true;
          finish(executor);
          executor = make_executor(true);
        }
      }
      earlier.push_back(std::move(result));
      result = execute(index, thread, *executor, true);
    }
    result.attempts_allowed = std::size_t{retries} + 1;
    result.earlier_attempts = std::move(earlier);
    return result;
  }

  CheckResult execute(std::size_t index, platform::ThreadId thread, CheckExecutor& executor, bool again) {
    const CheckDescriptor& check = *board_.planned(index).check;
    CheckResult result{&check};
    const auto started = std::chrono::steady_clock::now();
    CheckOutput output;
    const auto deadline = time_limit_of(check, started);
    const bool in_this_process = executor.in_this_process();
    std::optional<std::chrono::steady_clock::time_point> give_up_at;
    if (deadline && in_this_process) {
      // Only well past it: giving up costs the run a thread and the process its own end, while a check that
      // ends a little late is told over its limit all the same.
      give_up_at = *deadline + give_up_grace;
    }
    const RunBoard::Running running{board_,
                                    {&check, index, &output.streams, &output.written, thread, started,
                                     in_this_process, give_up_at}};
    Execution execution = again ? executor.run_again(check, output, deadline) : executor.run(check, output, deadline);
    for (EndFailure& failure : execution.ended) {
      board_.end_failed(std::move(failure));
    }
    Attempt& attempt = execution.attempt;
    // A death check's end is what it is judged by, not a crash beside its verdict.
    result.process_end = check.death.expected() ? ProcessEnd::reported : execution.process_end;
    result.output = std::move(output.streams);
    result.output += written_text(output.written);
    result.took = std::chrono::steady_clock::now() - started;
    attempt.took = result.took;
    streams_.restore();
    Conclusion conclusion = conclude(check, attempt, settings_.time_limits, hint_given_);
    result.outcome = conclusion.outcome;
    result.message = std::move(conclusion.message);
    result.skip_reason = std::move(conclusion.skipped);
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
      if (settings_.park != nullptr) {
        if (std::unique_ptr<CheckExecutor> left = settings_.park->take()) return left;
      }
      return child_executor(*settings_.isolated_program, settings_.fork_server, settings_.workers, capture_ != nullptr);
    }
    return in_thread_executor(capture_, settings_.descriptors, settings_.shared_resources);
  }

  // When a check is stopped or given up on: at its failure limit, where limits are enforced.
  std::optional<std::chrono::steady_clock::time_point> time_limit_of(const CheckDescriptor& check,
                                                                      std::chrono::steady_clock::time_point started) {
    const auto& limits = settings_.time_limits;
    if (!limits || !limits->enforced) {
      return std::nullopt;
    }
    return started + limits->threshold(check.kind).failure;
  }

  RunBoard& board_;
  const EngineSettings& settings_;
  OutputCapture* capture_;
  StandardStreams& streams_;
  // The debugger hint has been given.
  std::atomic<bool> hint_given_{false};
};

// One check after another on the calling thread, which tells of each between them; a watcher thread tells of a
// check running past the limit meanwhile, and of faults, and reads what checks write past their streams. No
// thread waits for another between checks, so a check costs no hand-over.
void run_serially(RunBoard& board, Dispatcher& dispatcher, Watcher& watcher, EngineEvents& events,
                  const std::function<void()>& unwatched) {
  std::optional<std::thread> watching;
  try {
    Result<std::thread> started = board.settings().start_thread([&watcher] { watcher.watch(false); });
    if (started.ok()) {
      watching.emplace(std::move(started).value());
    } else {
      events.workers_short(0, 1, started.error().reason);
      unwatched();
    }
    board.thread_starting();
    dispatcher.work(true);
  } catch (const std::bad_alloc&) {
    board.stop_for_lack_of_memory();
  }
  if (watching) {
    board.stop_watching();
    watching->join();
  }
  if (board.out_of_memory()) {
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

void end_shared_resources(const EngineSettings& settings, EngineEvents& events) {
  if (settings.park != nullptr) {
    for (EndFailure& failure : settings.park->finish()) {
      events.end_failed(std::move(failure));
    }
  }
  if (settings.shared_resources == nullptr) {
    return;
  }
  std::optional<OutputCapture> capture;
  if (settings.capture) {
    capture.emplace();
  }
  for (EndFailure& failure :
       end_in_this_process(*settings.shared_resources, capture ? &*capture : nullptr, settings.descriptors)) {
    events.end_failed(std::move(failure));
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
  OutputCapture* const captured = capture ? &*capture : nullptr;
  // As the capture left them: its buffers are what a check's streams go back to.
  StandardStreams streams;
  const std::size_t wanted = std::clamp<std::size_t>(settings.threads, 1, plan.size());
  RunBoard board{plan, settings, events, wanted == 1};
  Dispatcher dispatcher{board, captured, streams};
  Recovery recovery{board, captured, wanted == 1, [&dispatcher](bool reporting) { dispatcher.work(reporting); }};
  Watcher watcher{board, recovery};
  std::optional<ExitWatch> exit_watch;
  std::optional<platform::FaultTrap> trap;
  if (!settings.isolated_program) {
    exit_watch.emplace(recovery);
    trap.emplace();
    if (trap->active()) {
      board.set_trap(&*trap);
    }
  }
  // Without a thread to watch, nothing would tell of a fault, and nothing would read the checks' bytes as they
  // come: faults end the process as they would have, and bytes go where they would.
  const std::function<void()> unwatched = [&] {
    board.set_trap(nullptr);
    trap.reset();
    if (settings.descriptors != nullptr) {
      settings.descriptors->release();
    }
  };
  if (wanted == 1) {
    run_serially(board, dispatcher, watcher, events, unwatched);
    if (board.doomed()) {
      recovery.end_doomed_run();
    }
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(wanted);
  try {
    while (threads.size() < wanted) {
      board.thread_starting();
      Result<std::thread> started = settings.start_thread([&dispatcher] { dispatcher.work(); });
      if (!started.ok()) {
        // Once the system has refused a thread, the next attempt would most likely fail alike.
        board.thread_not_started();
        events.workers_short(threads.size(), wanted, started.error().reason);
        break;
      }
      threads.push_back(std::move(started).value());
    }
    if (threads.empty()) {
      unwatched();
      recovery.calling_thread_works();
      board.thread_starting();
      dispatcher.work(true);
    } else {
      watcher.watch(true);
    }
  } catch (const std::bad_alloc&) {
    // The threads that did start still have to be joined before this can be told.
    board.stop_for_lack_of_memory();
  }
  if (board.doomed()) {
    // Threads the fault holds are never joined.
    recovery.end_doomed_run();
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  if (board.out_of_memory()) {
    throw std::bad_alloc{};
  }
}

}  // namespace checkrun::detail
