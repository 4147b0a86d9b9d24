/*
 * Passes each event of a check to the reporter and flushes the console at once, so that progress
 * shows while checks run. A finished check also goes to the logfile, if there is one, and into the
 * run's totals.
 */
#include "recorder.h"

#include <utility>

namespace checkrun::detail {

void Recorder::check_started(const CheckDescriptor& check) {
  reporter_.check_start(check);
  console_.flush();
}

void Recorder::check_slow(const CheckDescriptor& check) {
  reporter_.check_slow(check);
  console_.flush();
}

void Recorder::check_finished(CheckResult result) {
  if (logfile_ != nullptr) {
    logfile_->record(result);
  }
  reporter_.check_result(result);
  console_.flush();
  // The result is moved from only here, after the logfile and the reporter have read it.
  switch (result.outcome) {
    case Outcome::passed:
      ++totals_.passed;
      if (keep_successes_) {
        totals_.successes.push_back(std::move(result));
      }
      break;
    case Outcome::failed:
      ++totals_.failed;
      totals_.failures.push_back(std::move(result));
      break;
    case Outcome::ignored:
      ++totals_.ignored;
      break;
  }
}

}  // namespace checkrun::detail
