#pragma once

#include <cstddef>

#include "report/reporter.h"

namespace checkrun::detail {

/// One character per check ("." passed, "i" ignored); after 87 on a line, " DONE/TOTAL" and a line break. A
/// failure ends the line (with the marker if the line is not empty) and gets "NAME --- FAILED" of its own.
class TerseReporter final : public Reporter {
 public:
  /// Writes to `console`, which must outlive the reporter.
  TerseReporter(Console& console, const ReporterSettings& settings) : console_{console}, settings_{settings} {}

  void run_start(const RunStart& start) override;
  void check_start(const CheckDescriptor& check) override;
  void check_slow(const CheckDescriptor& check) override;
  void check_result(const CheckResult& result) override;
  void run_end(const RunTotals& totals) override;

 private:
  void write_mark(std::string_view mark, Color color);
  void end_line();

  Console& console_;
  ReporterSettings settings_;
  std::size_t total_ = 0;
  std::size_t done_ = 0;
  std::size_t column_ = 0;
};

}  // namespace checkrun::detail
