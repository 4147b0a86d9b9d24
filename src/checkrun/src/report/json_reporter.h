#pragma once

#include "report/reporter.h"

namespace checkrun::detail {

/// One JSON object per line, in the event stream of the standard Rust test harness, so that tools that read that
/// stream read this one: the suite's start, each check's start and result, the suite's result.
class JsonReporter final : public Reporter {
 public:
  /// Writes to `console`, which must outlive the reporter.
  JsonReporter(Console& console, const ReporterSettings& settings) : console_{console}, settings_{settings} {}

  void run_start(const RunStart& start) override;
  void check_start(const CheckDescriptor& check) override;
  void check_slow(const CheckDescriptor& check) override;
  void check_result(const CheckResult& result) override;
  void run_end(const RunTotals& totals) override;

 private:
  Console& console_;
  ReporterSettings settings_;
};

}  // namespace checkrun::detail
