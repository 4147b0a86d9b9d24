/*
 * Prints a check's line from its name, outcome, attempts and, where asked for, its time, straight
 * to the console. In serial runs the line comes from two calls, the name from check_start and the
 * rest from check_result; otherwise check_result writes it whole. settings_.serial decides this in
 * both, so the name appears once. The header, the slow notice and the closing summary are left to
 * the functions shared with other reporters.
 */
#include "report/pretty_reporter.h"

#include <string>

#include "options/time_limits.h"
#include "report/report_common.h"
#include "report/time_text.h"

namespace checkrun::detail {

void PrettyReporter::run_start(const RunStart& start) { write_run_header(console_, start); }

void PrettyReporter::check_start(const CheckDescriptor& check) {
  if (settings_.serial) {
    write_name(check);
  }
}

void PrettyReporter::check_slow(const CheckDescriptor& check) { write_slow_notice(console_, check); }

void PrettyReporter::check_result(const CheckResult& result) {
  if (!settings_.serial) {
    write_name(*result.check);
  }
  const std::string attempts = attempts_text(result);
  switch (result.outcome) {
    case Outcome::passed:
      console_.write_styled("ok", Color::green);
      if (!attempts.empty()) {
        console_.write_styled(" (" + attempts + ")", Color::yellow);
      }
      break;
    case Outcome::failed: {
      // Both reasons share one pair of parentheses, as in "FAILED (time limit exceeded, attempt 3
      // of 3)"; with neither, the word stands bare.
      std::string why = result.over_time_limit ? "time limit exceeded" : "";
      if (!attempts.empty()) {
        why += why.empty() ? attempts : ", " + attempts;
      }
      console_.write_styled(why.empty() ? "FAILED" : "FAILED (" + why + ")", Color::red);
      break;
    }
    case Outcome::ignored:
      if (const auto message = ignore_reason(result)) {
        console_.write_styled("ignored, " + std::string{*message}, Color::yellow);
      } else {
        console_.write_styled("ignored", Color::yellow);
      }
      break;
  }
  // An ignored check has no time to show. write_time dereferences time_limits, so it may be called
  // only where they are set.
  if (settings_.time_limits && result.outcome != Outcome::ignored) {
    write_time(result);
  }
  console_.write("\n");
}

void PrettyReporter::write_time(const CheckResult& result) {
  const std::string label = " " + time_label(result.took);
  switch (settings_.time_limits->classify(result.check->kind, result.took)) {
    case TimeClass::normal:
      console_.write(label);
      break;
    case TimeClass::warning:
      console_.write_styled(label, Color::yellow);
      break;
    case TimeClass::failure:
      console_.write_styled(label, Color::red);
      break;
  }
}

void PrettyReporter::run_end(const RunTotals& totals) { write_run_end(console_, totals, settings_.show_output); }

void PrettyReporter::write_name(const CheckDescriptor& check) {
  console_.write("test ");
  console_.write(check.name);
  console_.write(" ... ");
}

}  // namespace checkrun::detail
