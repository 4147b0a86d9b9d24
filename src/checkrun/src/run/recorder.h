#pragma once

#include "report/console.h"
#include "report/logfile.h"
#include "report/reporter.h"
#include "run/engine.h"

namespace checkrun::detail {

/// Takes the engine's events: counts them into the totals, logs them, and has the reporter show them at once;
/// warns on `errors` when workers are short.
class Recorder final : public EngineEvents {
 public:
  /// All references must outlive the recorder; `logfile` may be null.
  Recorder(Reporter& reporter, Console& console, Output& errors, Logfile* logfile, RunTotals& totals,
           bool keep_successes)
      : reporter_{reporter},
        console_{console},
        errors_{errors},
        logfile_{logfile},
        totals_{totals},
        keep_successes_{keep_successes} {}

  void check_started(const CheckDescriptor& check) override;
  void check_slow(const CheckDescriptor& check) override;
  void check_finished(CheckResult result) override;
  void end_failed(EndFailure failure) override;
  void workers_short(std::size_t started, std::size_t wanted, std::string_view reason) override;

 private:
  Reporter& reporter_;
  Console& console_;
  Output& errors_;
  Logfile* logfile_;
  RunTotals& totals_;
  bool keep_successes_;
};

}  // namespace checkrun::detail
