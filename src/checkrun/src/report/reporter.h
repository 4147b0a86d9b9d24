#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "author/shared.h"
#include "common/check_result.h"
#include "options/options.h"
#include "options/time_limits.h"
#include "report/console.h"

namespace checkrun::detail {

/// Counts and collected outputs of a finished run.
struct RunTotals {
  std::size_t passed = 0;
  std::size_t failed = 0;
  std::size_t ignored = 0;
  std::size_t filtered_out = 0;
  /// Failed checks in the order they finished, but for those over their time limit.
  std::vector<CheckResult> failures{};
  /// Checks that failed only by running past their time limit.
  std::vector<CheckResult> time_failures{};
  /// Passed checks in the order they finished; kept only when their output is shown.
  std::vector<CheckResult> successes{};
  /// Checks that passed only after failing, in the order they finished.
  std::vector<CheckResult> flaky{};
  /// Shared resources whose end failed, in the order they ended; any fails the run.
  std::vector<EndFailure> end_failures{};
  /// Wall time of the run.
  double seconds = 0.0;
};

/// The run failed: a check did, or a shared resource's end.
inline bool run_failed(const RunTotals& totals) { return totals.failed != 0 || !totals.end_failures.empty(); }

/// What a run is about to be.
struct RunStart {
  /// How many checks will be reported.
  std::size_t count = 0;
  std::optional<std::uint64_t> shuffle_seed{};
  /// Which of how many runs of the same checks this is (CHECKRUN_REPEAT), from 1.
  std::size_t iteration = 1;
  std::size_t iterations = 1;
};

/// A report format. Calls never overlap.
class Reporter {
 public:
  virtual ~Reporter() = default;
  /// Before any check of a run.
  virtual void run_start(const RunStart& start) = 0;
  /// A check is about to run.
  virtual void check_start(const CheckDescriptor& check) = 0;
  /// A check has been running past the limit.
  virtual void check_slow(const CheckDescriptor& check) = 0;
  /// A check finished.
  virtual void check_result(const CheckResult& result) = 0;
  /// After the last check of a run.
  virtual void run_end(const RunTotals& totals) = 0;
  /// After the last run, where the same checks ran several times; nothing by default.
  virtual void finish() {}
};

/// How a reporter presents a run.
struct ReporterSettings {
  /// One worker: lines are started before their check runs.
  bool serial = true;
  /// Show the output of passed checks.
  bool show_output = false;
  /// Show each check's time against these limits (--report-time).
  std::optional<TimeLimits> time_limits{};
  /// The run's name where a format names it: the program's.
  std::string suite_name{};
};

/// The reporter for `format`, writing to `console`.
std::unique_ptr<Reporter> make_reporter(ReportFormat format, const ReporterSettings& settings, Console& console);

}  // namespace checkrun::detail
