/*
 * Picks the reporter class for a format. The reporter keeps a reference to the console, which must
 * outlive it.
 */
#include "report/json_reporter.h"
#include "report/junit_reporter.h"
#include "report/pretty_reporter.h"
#include "report/reporter.h"
#include "report/terse_reporter.h"

namespace checkrun::detail {

std::unique_ptr<Reporter> make_reporter(ReportFormat format, const ReporterSettings& settings, Console& console) {
  switch (format) {
    case ReportFormat::terse:
      return std::make_unique<TerseReporter>(console, settings);
    case ReportFormat::json:
      return std::make_unique<JsonReporter>(console, settings);
    case ReportFormat::junit:
      return std::make_unique<JunitReporter>(console, settings);
    // Leaves the switch for the return below, so that there is a reporter on every path; without a
    // default label, compilers can warn about a format not handled here.
    case ReportFormat::pretty:
      break;
  }
  return std::make_unique<PrettyReporter>(console, settings);
}

}  // namespace checkrun::detail
