#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/reporter.h"

namespace checkrun::detail {

/// What a suite element states of its cases.
struct JunitCounts {
  std::size_t tests = 0;
  std::size_t failures = 0;
  std::size_t errors = 0;
  std::size_t skipped = 0;
  double seconds = 0.0;

  JunitCounts& operator+=(const JunitCounts& other) {
    tests += other.tests;
    failures += other.failures;
    errors += other.errors;
    skipped += other.skipped;
    seconds += other.seconds;
    return *this;
  }
};

/// One JUnit XML document at the end of the run, in the shape CI servers read: a suite of test cases with their
/// failures, skips, times and captured output. Ignored checks are included as skipped, so that they show.
class JunitReporter final : public Reporter {
 public:
  /// Writes to `console`, which must outlive the reporter.
  JunitReporter(Console& console, const ReporterSettings& settings) : console_{console}, settings_{settings} {}

  void run_start(const RunStart& start) override;
  void check_start(const CheckDescriptor& check) override;
  void check_slow(const CheckDescriptor& check) override;
  void check_result(const CheckResult& result) override;
  void run_end(const RunTotals& totals) override;
  void finish() override;

 private:
  Console& console_;
  ReporterSettings settings_;
  std::vector<CheckResult> results_;
  std::size_t iteration_ = 1;
  std::size_t iterations_ = 1;
  // The suite of each run so far, and their counts together, for the document's root.
  std::string suites_;
  JunitCounts all_{};
};

}  // namespace checkrun::detail
