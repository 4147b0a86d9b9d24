#pragma once

#include <vector>

#include "report/reporter.h"

namespace checkrun::detail {

/// One JUnit XML document at the end of the run, in the shape CI servers read: a suite of test cases with their
/// failures, skips, times and captured output. Ignored checks are included as skipped, so that they show.
class JunitReporter final : public Reporter {
 public:
  /// Writes to `console`, which must outlive the reporter.
  JunitReporter(Console& console, const ReporterSettings& settings) : console_{console}, settings_{settings} {}

  void run_start(std::size_t count, std::optional<std::uint64_t> shuffle_seed) override;
  void check_start(const CheckDescriptor& check) override;
  void check_slow(const CheckDescriptor& check) override;
  void check_result(const CheckResult& result) override;
  void run_end(const RunTotals& totals) override;

 private:
  Console& console_;
  ReporterSettings settings_;
  std::vector<CheckResult> results_;
};

}  // namespace checkrun::detail
