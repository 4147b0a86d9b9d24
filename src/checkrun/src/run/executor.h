#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ivrel/checkrun/check_descriptor.h"
#include "ivrel/platform/descriptor_capture.h"
#include "ivrel/platform/process.h"

#include "common/check_result.h"
#include "run/capture.h"
#include "run/execution.h"

namespace checkrun::detail {

/// Where a running check's output collects, so that the run can still tell it if the check never finishes.
struct CheckOutput {
  /// Its stream output, or what its process wrote.
  std::string streams{};
  /// What it wrote to the standard descriptors past its streams, in this process.
  platform::Collected written{};
};

/// A check's bytes written past its streams; those written while other checks ran too come under a heading, as
/// they may be any of theirs.
std::string written_text(const platform::Collected& written);

/// How a check ran: its attempt (but for the time, which the run measures) and, for a process of its own, how
/// that ended.
struct Execution {
  Attempt attempt{};
  ProcessEnd process_end = ProcessEnd::reported;
  /// Shared resources whose end failed as the check's own process ended.
  std::vector<EndFailure> ended{};
};

/// Runs one check after another for one thread of the run.
class CheckExecutor {
 public:
  virtual ~CheckExecutor() = default;
  /// Runs `check`, its output into `output`; a process of its own is killed at `deadline`. Where checks were
  /// handed over, `check` is the oldest of them not yet run.
  virtual Execution run(const CheckDescriptor& check, CheckOutput& output,
                        std::optional<std::chrono::steady_clock::time_point> deadline) = 0;
  /// Runs `check` again after it failed, as `run` does, outside the checks handed over; by default, as `run`.
  virtual Execution run_again(const CheckDescriptor& check, CheckOutput& output,
                              std::optional<std::chrono::steady_clock::time_point> deadline) {
    return run(check, output, deadline);
  }
  /// How many checks it would be handed over beyond the one it runs next, so that a process of its own goes from
  /// one check to the next without waiting for this one; none by default.
  [[nodiscard]] virtual std::size_t ahead() const { return 0; }
  /// Hands `check` over, to run after those handed over before it.
  virtual void hand_over(const CheckDescriptor& /*check*/) {}
  /// Runs checks on the calling thread, where they can crash or end this process and cannot be stopped at a
  /// deadline; otherwise each runs in a process that is killed at it.
  [[nodiscard]] virtual bool in_this_process() const = 0;
  /// Once it has no more checks to run: ends what a process it keeps has made to share, and says which ends
  /// failed; nothing by default.
  virtual std::vector<EndFailure> finish() { return {}; }
};

/// The executors a run's threads leave with the processes they keep, taken again by the threads of the next run of
/// a repeat: what those processes make to share is then made once for all the runs, as in this process.
class ExecutorPark {
 public:
  /// One that was left, or null.
  std::unique_ptr<CheckExecutor> take();
  void leave(std::unique_ptr<CheckExecutor> executor);
  /// Has each that was left end what its process made to share, and says which ends failed.
  std::vector<EndFailure> finish();

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<CheckExecutor>> left_;
};

/// On the calling thread, its stream output into `capture` and what it writes past its streams into
/// `descriptors`, where they are given, and its shared resources from `resources`, where given.
std::unique_ptr<CheckExecutor> in_thread_executor(OutputCapture* capture, platform::DescriptorCapture* descriptors,
                                                  SharedResources* resources);

/// Each check in a child process of `program` of its own, forked from `server` where one is given; with
/// `workers`, in one child that runs check after check, and a new one after a check ended it, handed quick checks
/// over ahead. The child's
/// output is the check's where `capture`, else it goes to standard output as it was. `program` and `server`
/// must outlive the executor.
std::unique_ptr<CheckExecutor> child_executor(const std::string& program, platform::ForkServer* server, bool workers,
                                         bool capture);

/// Ends `resources`, with what they write as they end collected through `capture` and `descriptors` where given:
/// it goes with the last of the ends that failed, and is dropped where none did, as a passing check's output is.
std::vector<EndFailure> end_in_this_process(SharedResources& resources, OutputCapture* capture,
                                            platform::DescriptorCapture* descriptors);

/// Death checks, each in a child process of `program` of its own (forked from `server` where one is given), its
/// standard error kept apart to be judged. `program` and `server` must outlive the executor.
std::unique_ptr<CheckExecutor> death_executor(const std::string& program, platform::ForkServer* server, bool capture);

}  // namespace checkrun::detail
