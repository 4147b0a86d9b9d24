#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/execution.h"
#include "ivrel/checkrun/check_descriptor.h"
#include "ivrel/platform/process.h"

namespace checkrun::detail {

/// The environment setting through which a run of the check executable becomes a child that runs checks:
/// "<record channel>:check:<check name>" for one check, "<record channel>:worker" for a worker, which takes
/// the names of check after check from its channel. Private to the runner: no option of the command line
/// names it.
inline constexpr const char* child_variable = "__CHECKRUN_CHILD";

/// The checks a child may be asked for, found by name.
class CheckIndex {
 public:
  explicit CheckIndex(std::span<const CheckDescriptor* const> checks) : checks_{checks} {}

  /// Sorts them by name, once, for a worker that looks up check after check: done before a fork server starts,
  /// every worker copied from it finds them sorted.
  void sort();
  /// The check named `name`, or null; by halves once sorted, one by one before.
  [[nodiscard]] const CheckDescriptor* find(std::string_view name) const;

 private:
  std::span<const CheckDescriptor* const> checks_;
  std::vector<const CheckDescriptor*> sorted_;
};

/// Inside such a child: runs the named check of `checks`, or each check a worker is asked for, in this process,
/// with its output going where the process's does, and writes each outcome to the record channel. Returns the
/// child's exit status.
int run_as_child(const platform::ChildRole& role, CheckIndex& checks);

/// A check run in a child process of `program`.
struct ChildAttempt {
  /// The check's failure or skip, as attempt_check gives it in the child, and its process's shared resources
  /// whose end failed.
  std::optional<Failure> failure{};
  std::optional<std::string> skipped{};
  std::vector<EndFailure> ended{};
  /// The child did not end by reporting: it died by a signal or an exception, or exited without a word. Worded
  /// as the standard Rust harness words it ("child process exited with signal 11 (SIGSEGV)", "got unexpected
  /// return code 0"), for a note.
  std::optional<std::string> abnormal_end{};
  /// How: a crash, or an exit; `reported` without an abnormal end.
  ProcessEnd process_end = ProcessEnd::reported;
  /// How it ended, where that was not by reporting.
  std::optional<platform::ExitStatus> status{};
  /// It ran to `deadline` and was killed.
  bool killed = false;
  /// Its standard output and error together, or its standard output alone where the error was asked for apart.
  std::string output{};
  /// Its standard error, where asked for apart.
  std::string error_output{};
};

/// Runs `check` in a child process of `program`, killed at `deadline`; the child is forked from `server` where
/// one is given. With `separate_error`, its standard error is kept apart from its output.
ChildAttempt attempt_in_child(const std::string& program, platform::ForkServer* server, const CheckDescriptor& check,
                              std::optional<std::chrono::steady_clock::time_point> deadline,
                              bool separate_error = false);

/// One thread's worker process: started for its first check, it runs check after check; a check that ends it
/// fails alone, and the next check starts another. Checks may be handed over ahead, so that the worker goes from
/// one to the next without waiting for this process. Where the system has no workers, each check runs in a
/// process of its own.
class WorkerProcess {
 public:
  /// The worker is a child of `program`, forked from `server` where one is given; both must outlive this.
  WorkerProcess(const std::string& program, platform::ForkServer* server) : program_{program}, server_{server} {}

  /// Hands `check` over, to run after those handed over before it.
  void hand_over(const CheckDescriptor& check);
  /// As attempt_in_child, in the worker: `check` is the oldest check handed over and not yet attempted, or, with
  /// none, is handed over now.
  ChildAttempt attempt(const CheckDescriptor& check, std::optional<std::chrono::steady_clock::time_point> deadline);
  /// Checks have been handed over and not yet attempted.
  [[nodiscard]] bool holds_checks() const { return !handed_.empty(); }
  /// Once no check is left for it: has the worker end its shared resources, waiting to `deadline`, and says which
  /// ends failed, with what the worker wrote meanwhile in `written`; the worker is gone after.
  std::vector<EndFailure> end_shared(std::optional<std::chrono::steady_clock::time_point> deadline, std::string& written);

 private:
  // A worker that has been sent every check handed over, or why there is none.
  std::optional<ChildAttempt> start_worker();

  const std::string& program_;
  platform::ForkServer* server_;
  std::unique_ptr<platform::Worker> worker_;
  bool unsupported_ = false;
  // Handed over and not yet attempted, oldest first; the worker has been sent them all.
  std::deque<const CheckDescriptor*> handed_;
};

/// The record a child writes: whether the check passed, failed or skipped itself, and how. Exposed for tests.
std::string encode_record(const CheckEnd& end);
/// The record read back; null when it is not one (cut short, or not written by a child at all).
std::optional<CheckEnd> decode_record(std::string_view record);

}  // namespace checkrun::detail
