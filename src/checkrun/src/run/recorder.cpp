/*
 * Passes each engine event to the log, the reporter and the totals, flushing the console after
 * each event shown so that progress is seen while checks still run.
 */
#include "run/recorder.h"

#include <string>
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
  // Logged and shown before the switch, which may move the result away.
  if (logfile_ != nullptr) {
    logfile_->record(result);
  }
  reporter_.check_result(result);
  console_.flush();
  switch (result.outcome) {
    case Outcome::passed:
      ++totals_.passed;
      if (is_flaky(result)) {
        // Copied only when the successes below need it too; otherwise this is its last use. A
        // flaky pass thus counts once in `passed` but may stand in both lists.
        totals_.flaky.push_back(keep_successes_ ? result : std::move(result));
      }
      if (keep_successes_) {
        totals_.successes.push_back(std::move(result));
      }
      break;
    case Outcome::failed:
      ++totals_.failed;
      (result.over_time_limit ? totals_.time_failures : totals_.failures).push_back(std::move(result));
      break;
    case Outcome::ignored:
      ++totals_.ignored;
      break;
  }
}

void Recorder::end_failed(EndFailure failure) { totals_.end_failures.push_back(std::move(failure)); }

void Recorder::workers_short(std::size_t started, std::size_t wanted, std::string_view reason) {
  std::string warning = "warning: ";
  // With none started the main thread does the work; otherwise the run goes on with fewer, as in
  // "started only 3 of 8 worker threads".
  if (started == 0) {
    warning += "could not start a worker thread (" + std::string{reason} +
               "); the checks run one at a time on the main thread\n";
  } else {
    warning += "started only " + std::to_string(started) + " of " + std::to_string(wanted) + " worker threads (" +
               std::string{reason} + "); the checks run on " + std::to_string(started) + "\n";
  }
  errors_.write(warning);
  errors_.flush();
}

}  // namespace checkrun::detail
