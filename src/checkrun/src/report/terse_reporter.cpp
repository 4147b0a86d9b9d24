/*
 * Prints marks in rows and gives failed and flaky checks lines of their own. The counters carry
 * the state between calls: run_start resets them, so that a repeated run counts afresh, write_mark
 * advances done_ and column_, and end_line closes a row and sets column_ back to 0. The summary
 * begins with a line break, which ends a row still open when the run is over.
 */
#include "report/terse_reporter.h"

#include <string>

#include "report/report_common.h"

namespace checkrun::detail {

namespace {

constexpr std::size_t marks_per_line = 87;

}  // namespace

void TerseReporter::run_start(const RunStart& start) {
  total_ = start.count;
  done_ = 0;
  column_ = 0;
  write_run_header(console_, start);
}

void TerseReporter::check_start(const CheckDescriptor& /*check*/) {}

void TerseReporter::check_slow(const CheckDescriptor& check) { write_slow_notice(console_, check); }

void TerseReporter::check_result(const CheckResult& result) {
  switch (result.outcome) {
    case Outcome::passed:
      if (is_flaky(result)) {
        // A mark would hide it: a line of its own, as a failure has.
        if (column_ != 0) {
          // Comes before done_ goes up, so the marker counts only what is already shown: after ten
          // marks of twenty checks it reads " 10/20".
          end_line();
        }
        ++done_;
        console_.write(std::string{result.check->name} + " --- ");
        console_.write_styled("ok", Color::green);
        console_.write_styled(" (" + attempts_text(result) + ")", Color::yellow);
        console_.write("\n");
        break;
      }
      write_mark(".", Color::green);
      break;
    case Outcome::ignored:
      write_mark("i", Color::yellow);
      break;
    case Outcome::failed:
      if (column_ != 0) {
        end_line();
      }
      ++done_;
      console_.write(std::string{result.check->name} + " --- ");
      console_.write_styled("FAILED", Color::red);
      console_.write("\n");
      break;
  }
}

void TerseReporter::run_end(const RunTotals& totals) { write_run_end(console_, totals, settings_.show_output); }

void TerseReporter::write_mark(std::string_view mark, Color color) {
  console_.write_styled(mark, color);
  ++done_;
  ++column_;
  // end_line resets the column, so a failure right after a full row prints no second marker.
  if (column_ == marks_per_line) {
    end_line();
  }
}

void TerseReporter::end_line() {
  std::string marker = " ";
  marker += std::to_string(done_);
  marker += '/';
  marker += std::to_string(total_);
  marker += '\n';
  console_.write(marker);
  column_ = 0;
}

}  // namespace checkrun::detail
