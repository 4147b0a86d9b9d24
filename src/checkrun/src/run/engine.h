#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "ivrel/platform/descriptor_capture.h"
#include "ivrel/platform/process.h"

#include "author/shared.h"
#include "common/check_result.h"
#include "common/result.h"
#include "options/time_limits.h"
#include "run/slow_watch.h"
#include "select/selection.h"

namespace checkrun::detail {

/// What the engine tells while checks run: one call at a time, in the order the events happened and outside the
/// engine's lock, so that a slow handler holds up no thread of the run, except a lone one, which runs a check
/// only once its start has been told. The calls come from the thread that called run_checks, but once a check
/// has crashed the process, ended it or been given up on, from whichever thread completes the report.
class EngineEvents {
 public:
  virtual ~EngineEvents() = default;
  /// A check is about to run (or to be reported ignored).
  virtual void check_started(const CheckDescriptor& check) = 0;
  /// A check has been running longer than the limit; told once per check.
  virtual void check_slow(const CheckDescriptor& check) = 0;
  /// A check finished.
  virtual void check_finished(CheckResult result) = 0;
  /// The end of a shared resource failed, in a process that ran checks.
  virtual void end_failed(EndFailure failure) = 0;
  /// Only `started` of the `wanted` workers could be started, for `reason`; with none, the calling thread runs
  /// the checks and no check is reported slow. Told at most once.
  virtual void workers_short(std::size_t started, std::size_t wanted, std::string_view reason) = 0;
};

/// Starts a thread that runs `work`, or says why it could not.
using ThreadStarter = std::function<Result<std::thread>(std::function<void()> work)>;

/// Starts a std::thread; the error's reason is the system's.
Result<std::thread> start_system_thread(std::function<void()> work);

class ExecutorPark;

/// How the engine runs checks.
struct EngineSettings {
  /// Worker threads; never more are started than there are checks.
  std::size_t threads = 1;
  /// Collect each check's stream output instead of letting it through.
  bool capture = true;
  /// Start no new check after one failed.
  bool fail_fast = false;
  /// A passing check past its failure limit fails when these are enforced.
  std::optional<TimeLimits> time_limits{};
  /// When a running check is reported slow.
  std::chrono::steady_clock::duration slow_after = slow_check_limit;
  /// How workers are started.
  ThreadStarter start_thread = start_system_thread;
  /// The program whose child processes run the checks, one each, so that a check that crashes or ends its
  /// process fails alone; empty: the checks run in this process.
  std::optional<std::string> isolated_program{};
  /// Where given, the isolated checks' processes are forked from it rather than started anew.
  platform::ForkServer* fork_server = nullptr;
  /// With `isolated_program`: each worker thread keeps one child that runs check after check, and a check that
  /// ends it costs a new one, rather than a process per check.
  bool workers = false;
  /// Checks run in this process: what they write to the standard descriptors past their streams (printf, write,
  /// programs they start) is collected here, each check's with it; null: it goes where it goes.
  platform::DescriptorCapture* descriptors = nullptr;
  /// Checks run in this process: once one of them has crashed it or called exit, the program whose child
  /// processes run the checks not yet started, one worker process per thread; empty: those are not run.
  std::optional<std::string> rescue_program{};
  /// Checks run in this process and one of them (or a thread it started) called exit or quick_exit, or crashed
  /// it: the checks that were running have been told failed, and this is to complete the report, saying
  /// `what` happened and naming the checks that did not run. The process then ends, with status 101 after an
  /// exit, by its fault after a crash.
  std::function<void(std::string_view what, std::span<const CheckDescriptor* const> not_run)> on_process_end{};
  /// How many times a failed check runs again, where its descriptor does not say.
  unsigned retries = 0;
  /// Checks run in this process: where their shared resources are kept.
  SharedResources* shared_resources = nullptr;
  /// Where given, a thread's executor that runs checks in processes of their own is left here when the run is
  /// done, for the next run of a repeat, rather than ended.
  ExecutorPark* park = nullptr;
};

/// Ends the shared resources of the checks run in this process (`settings.shared_resources`, where given) and of
/// the processes left in `settings.park`, once the last run is over, and tells each end that failed.
void end_shared_resources(const EngineSettings& settings, EngineEvents& events);

/// Runs the planned checks on a fixed pool of workers, taking them in order; returns when all have
/// finished. The calling thread makes the reports and watches for slow checks. Workers that cannot be started
/// are done without.
/// When memory runs out, no further check starts and, once every worker has ended, std::bad_alloc is thrown.
void run_checks(std::span<const PlannedCheck> plan, const EngineSettings& settings, EngineEvents& events);

}  // namespace checkrun::detail
