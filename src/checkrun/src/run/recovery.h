#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "ivrel/platform/faults.h"

#include "run/board.h"
#include "run/capture.h"
#include "run/exit_watch.h"

namespace checkrun::detail {

/// What is left to do when a check run in this process crashes it, calls exit or runs past its time limit: the
/// check of the thread that met it fails (on a thread a check started, every check running then), the checks
/// beside it finish as they would have, the rest run in worker processes on threads that take the place of those
/// held, and once the report is complete the process ends, by the crash or with 101 otherwise, so that a check
/// that called exit never passes for a successful run.
class Recovery final : public ProcessEnding {
 public:
  /// Runs checks until none is left; `reporting` on the calling thread of a run that reports between checks.
  using Work = std::function<void(bool reporting)>;

  /// `serial`: the calling thread runs the checks and reports between them.
  Recovery(RunBoard& board, OutputCapture* capture, bool serial, Work work)
      : board_{board}, capture_{capture}, calling_thread_works_{serial}, work_{std::move(work)} {}

  /// No thread of the run was started: the calling thread runs the checks and reports between them.
  void calling_thread_works() { calling_thread_works_ = true; }

  /// Called in the thread that is ending the process, from its exit handler; this thread takes the place of
  /// the one it was.
  [[noreturn]] void process_ending(std::optional<int> status) override;

  /// Tells of a fault a thread met, and has the run go on without the thread, which is held until the process
  /// ends by the fault. A fault no check is to blame for, one of the runner's own, ends the process at once.
  void take_in(const platform::Fault& fault);

  /// Fails the checks running in this process past their time limit, each with what it wrote so far, and has
  /// the run go on without their threads, which are left to run on until the process ends: a thread cannot be
  /// stopped from outside. Returns how many threads are to take their places (see `replace_held`).
  [[nodiscard]] std::size_t give_up_overdue(RunBoard::Locked& shared, std::chrono::steady_clock::time_point now);

  /// Starts `count` threads to run checks in place of those a crash, an exit or a time limit holds; where the
  /// system refuses one, runs them on the calling thread.
  void replace_held(std::size_t count);

  /// Once no check is left to run or to tell of: completes the report, names what did not run and ends the
  /// process, by the first fault or with 101 after an exit, whichever came first. Only the first thread to get
  /// here does; others wait for the end.
  [[noreturn]] void end_doomed_run();

 private:
  // How many threads are to take the place of those the fault holds; null where no check is to blame.
  std::optional<std::size_t> take_fault(const platform::Fault& fault);
  // Fails the checks `what`, met on `thread`, ends: the one that thread runs or, on a thread a check started,
  // every one running. Returns how many.
  std::size_t blame(RunBoard::Locked& shared, platform::ThreadId thread, const std::string& what, ProcessEnd end);
  // What a check that is told failed before its thread is done with it has written so far.
  std::string taken_output(const RunningCheck& running);
  // What such a check wrote to the standard descriptors.
  std::string collect(const RunningCheck& running);
  // Tells the end of the run and ends the process.
  [[noreturn]] void complete_report(RunBoard::Locked& shared);
  // Runs checks in place of a thread a fault holds, and ends the run where that thread was to.
  void replace();
  // On a new thread of its own, never joined: the process ends by the fault.
  bool start_replacement();

  RunBoard& board_;
  OutputCapture* capture_;
  // Set before any thread of the run starts.
  bool calling_thread_works_;
  Work work_;
};

}  // namespace checkrun::detail
