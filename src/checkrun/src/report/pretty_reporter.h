#pragma once

#include "report/reporter.h"

namespace checkrun::detail {

/// One line per check: "test NAME ... ok"; serially the line is begun before the check runs.
class PrettyReporter final : public Reporter {
 public:
  /// Writes to `console`, which must outlive the reporter.
  PrettyReporter(Console& console, const ReporterSettings& settings) : console_{console}, settings_{settings} {}

  void run_start(const RunStart& start) override;
  void check_start(const CheckDescriptor& check) override;
  void check_slow(const CheckDescriptor& check) override;
  void check_result(const CheckResult& result) override;
  void run_end(const RunTotals& totals) override;

 private:
  void write_name(const CheckDescriptor& check);
  void write_time(const CheckResult& result);

  Console& console_;
  ReporterSettings settings_;
};

}  // namespace checkrun::detail
