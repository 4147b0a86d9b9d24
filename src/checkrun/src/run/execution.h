#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "author/shared.h"
#include "common/check_result.h"
#include "options/time_limits.h"
#include "ivrel/checkrun/check_descriptor.h"
#include "ivrel/platform/process.h"

namespace checkrun::detail {

/// Why and where a check's function failed.
struct Failure {
  std::string message;
  std::string file;
  unsigned line = 0;
  unsigned column = 0;
  /// True when it was thrown, so that a debugger catching throws can stop at it.
  bool thrown = false;
};

/// How a check's function ended: it passed (neither set), failed, or skipped itself with a reason. From a
/// process of its own, also the shared resources whose end failed as that process ended.
struct CheckEnd {
  std::optional<Failure> failure{};
  std::optional<std::string> skipped{};
  std::vector<EndFailure> ended{};
};

/// Calls the check's function and turns every way it can fail into a Failure: `fail` (at its position), any
/// other exception or a returned failure text (at the descriptor's position). `skip` skips it, unless an
/// expectation had failed. A check without a function fails; a compile_only one is not called and passes. Its
/// shared resources come from `resources` where given. Throws std::bad_alloc only when describing a failure
/// runs out of memory.
CheckEnd attempt_check(const CheckDescriptor& check, SharedResources* resources = nullptr);

/// The outcome once `should_panic` is applied, and a note for the captured output when that decided it.
struct Verdict {
  Outcome outcome = Outcome::passed;
  std::optional<std::string> note{};

  bool operator==(const Verdict&) const = default;
};

/// Judges an attempt against what the check expects.
Verdict judge(const ShouldPanic& expectation, const std::optional<Failure>& failure);

/// Where a failed check ran, which decides how to have a debugger stop at its failure.
enum class RanIn { this_process, own_process, death_process };

/// The text a failure prints: an empty line, "check 'NAME' failed at FILE:LINE:COL:", the message, and with
/// `with_hint` a line on how to stop at the failure in a debugger: for a check that ran in a child process, how
/// to run it in the debugger's process instead, or for a death check, which always runs in one, how to follow it.
std::string failure_report(std::string_view check_name, const Failure& failure, bool with_hint,
                           RanIn ran_in = RanIn::this_process);

/// A check's run as the engine saw it.
struct Attempt {
  std::optional<Failure> failure{};
  /// It skipped itself, with this reason.
  std::optional<std::string> skipped{};
  /// The check's process ended before it could tell how the check went: how it ended.
  std::optional<std::string> abnormal_end{};
  /// How the check's process ended, where it did without telling.
  std::optional<platform::ExitStatus> exit_status{};
  /// What the process wrote to its standard error, where that was kept apart (a death check's).
  std::string error_output{};
  /// The check's process was killed at its time limit.
  bool killed = false;
  /// It ran in a process of its own.
  bool isolated = false;
  std::chrono::nanoseconds took{};
};

/// Judges how a death check's process ended against how it was to end: a note says what went otherwise.
Verdict judge_death(const Death& death, const Attempt& attempt);

/// How a process ended, as a note says it: "exit status 3", "signal 6 (SIGABRT)".
std::string end_text(const platform::ExitStatus& status);

/// What a run comes to.
struct Conclusion {
  Outcome outcome = Outcome::passed;
  /// Why it failed, in a line.
  std::string message{};
  /// Why it skipped itself, where it did.
  std::optional<std::string> skipped{};
  bool over_time_limit = false;
  /// The failure's report, where the check's function failed, expectedly or not; for the captured output.
  std::string report{};
  /// A note for the captured output, where something besides that failure decided.
  std::string note{};
};

/// Judges the attempt against what the check expects and, where they are enforced, its time limits. The debugger
/// hint goes with the first thrown failure of the run that fails its check: `hint_given` says whether it has.
Conclusion conclude(const CheckDescriptor& check, const Attempt& attempt, const std::optional<TimeLimits>& limits,
                    std::atomic<bool>& hint_given);

}  // namespace checkrun::detail
