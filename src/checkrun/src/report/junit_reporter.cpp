/*
 * Builds a JUnit XML document in memory and writes it in one go. For each run, run_start notes the
 * iteration, check_result stores the results, and run_end turns them into one testsuite element
 * appended to suites_. finish, called after the last run_end, wraps these in the root element.
 * Nothing can be written sooner, because the attributes of the root and of each suite hold totals
 * that are known only at the end.
 */
#include "report/junit_reporter.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ivrel/text/xml.h"

#include "report/time_text.h"

namespace checkrun::detail {

namespace {

// Starts with a space, so calls can follow an element name directly. Only the value is escaped;
// `name` must already be a valid XML name.
void append_attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  text::append_xml_escaped(out, value);
  out += '"';
}

// Used for a single suite and for the root, so both carry the same set of attributes.
std::string suite_attributes(std::string_view name, const JunitCounts& counts) {
  std::string attributes;
  append_attribute(attributes, "name", name);
  append_attribute(attributes, "tests", std::to_string(counts.tests));
  append_attribute(attributes, "failures", std::to_string(counts.failures));
  append_attribute(attributes, "errors", std::to_string(counts.errors));
  append_attribute(attributes, "skipped", std::to_string(counts.skipped));
  append_attribute(attributes, "time", seconds_text(counts.seconds));
  return attributes;
}

// The tags hug the text on both sides, so the indentation does not become part of the captured
// output.
void append_output(std::string& out, std::string_view output, std::string_view indent = "      ") {
  out += indent;
  out += "<system-out>";
  text::append_xml_cdata(out, output);
  out += "</system-out>\n";
}

// Decides between error and failure, both in the counts and in the elements. Both must use this
// same test, or the totals would contradict the cases.
bool ended_its_process(const CheckResult& result) {
  return result.outcome == Outcome::failed && result.process_end != ProcessEnd::reported;
}

// Each failed attempt before the last, as surefire writes reruns, which CI servers read: flakyFailure (or
// flakyError) where the check passed at last, rerunFailure (or rerunError) where it never did.
void append_earlier_attempts(std::string& out, const CheckResult& result) {
  // Taken from the final result, so all earlier attempts of one check get the same prefix. If it
  // passed at last, an attempt that crashed becomes flakyError; if it never passed, one that
  // reported its failure becomes rerunFailure.
  const bool flaky = result.outcome == Outcome::passed;
  for (const CheckResult& attempt : result.earlier_attempts) {
    const bool error = ended_its_process(attempt);
    const std::string element = std::string{flaky ? "flaky" : "rerun"} + (error ? "Error" : "Failure");
    out += "      <" + element;
    if (error) {
      append_attribute(out, "type", attempt.process_end == ProcessEnd::crashed ? "crash" : "exit");
    } else {
      append_attribute(out, "type", attempt.over_time_limit ? "timeout" : "assert");
    }
    append_attribute(out, "message", attempt.message);
    if (attempt.output.empty()) {
      out += "/>\n";
      continue;
    }
    out += ">\n";
    append_output(out, attempt.output, "        ");
    out += "      </" + element + ">\n";
  }
}

}  // namespace

void JunitReporter::run_start(const RunStart& start) {
  iteration_ = start.iteration;
  iterations_ = start.iterations;
}

// The document holds only finished results, so starts and slow notices leave no trace.
void JunitReporter::check_start(const CheckDescriptor& /*check*/) {}

void JunitReporter::check_slow(const CheckDescriptor& /*check*/) {}

// Keeps a copy, but run_end still reads the name through result.check, so the descriptors must
// live until then.
void JunitReporter::check_result(const CheckResult& result) { results_.push_back(result); }

void JunitReporter::run_end(const RunTotals& totals) {
  // These results are also part of totals.failed and are subtracted from it below. With 5 passed,
  // 3 failed (one by a crash), 1 ignored and one failed tear-down, the suite has 10 tests, 2
  // failures and 2 errors.
  const auto errors = static_cast<std::size_t>(
      std::count_if(results_.begin(), results_.end(), [](const CheckResult& result) { return ended_its_process(result); }));
  const std::size_t ends = totals.end_failures.size();
  // A check whose process ended before it reported is an error, not a failure, as is the failed end of a shared
  // resource, which is a case of its own.
  const JunitCounts counts{totals.passed + totals.failed + totals.ignored + ends, totals.failed - errors, errors + ends,
                      totals.ignored, totals.seconds};
  // Summed over the runs for the root element.
  all_ += counts;
  // Each run of the same checks a suite of its own, which readers keep apart by name.
  std::string name = settings_.suite_name;
  if (iterations_ > 1) {
    name += " (iteration " + std::to_string(iteration_) + ")";
  }
  // An alias for the member, so this run is appended after the suites of earlier runs.
  std::string& document = suites_;
  document += "  <testsuite";
  document += suite_attributes(name, counts);
  document += ">\n";
  for (const CheckResult& result : results_) {
    // A name with a module path is filed under it, as CI servers group cases by class.
    const std::string_view full_name = result.check->name;
    const std::size_t separator = full_name.rfind("::");
    // "math::vec::add" gives class "math::vec" and name "add". A plain "add" is filed under the
    // suite name, and so is "::add", kept whole, since its class would be empty.
    const bool nested = separator != std::string_view::npos && separator != 0;
    document += "    <testcase";
    append_attribute(document, "classname", nested ? full_name.substr(0, separator) : settings_.suite_name);
    append_attribute(document, "name", nested ? full_name.substr(separator + 2) : full_name);
    append_attribute(document, "time", seconds_text(in_seconds(result.took)));
    const bool output_shown =
        !result.output.empty() && (result.outcome == Outcome::failed || settings_.show_output);
    // The short form is only for a case without children; a pass after retries still has its
    // earlier attempts to list.
    if (result.outcome == Outcome::passed && !output_shown && result.earlier_attempts.empty()) {
      document += "/>\n";
      continue;
    }
    document += ">\n";
    // Tested before the plain failure, because such a check has the outcome failed as well and
    // would otherwise land in the wrong element.
    if (ended_its_process(result)) {
      document += "      <error";
      append_attribute(document, "type", result.process_end == ProcessEnd::crashed ? "crash" : "exit");
      append_attribute(document, "message", result.message);
      document += "/>\n";
    } else if (result.outcome == Outcome::failed) {
      document += "      <failure";
      append_attribute(document, "type", result.over_time_limit ? "timeout" : "assert");
      append_attribute(document, "message", result.message);
      document += "/>\n";
    } else if (result.outcome == Outcome::ignored) {
      document += "      <skipped";
      if (const auto message = ignore_reason(result)) {
        append_attribute(document, "message", *message);
      }
      document += "/>\n";
    }
    append_earlier_attempts(document, result);
    if (output_shown) {
      append_output(document, result.output);
    }
    document += "    </testcase>\n";
  }
  // One case per failed tear-down, matching the `ends` added to both tests and errors above.
  for (const EndFailure& failure : totals.end_failures) {
    document += "    <testcase";
    append_attribute(document, "classname", settings_.suite_name);
    append_attribute(document, "name", "tear-down of the shared " + failure.resource);
    append_attribute(document, "time", "0");
    document += ">\n      <error";
    append_attribute(document, "type", "teardown");
    append_attribute(document, "message", failure.message);
    document += "/>\n";
    append_output(document, failure.report);
    document += "    </testcase>\n";
  }
  document += "  </testsuite>\n";
  // The next run must start empty, or its suite would repeat these cases and count their errors
  // again.
  results_.clear();
}

void JunitReporter::finish() {
  // The line break sits in an ordinary literal because a raw one would keep the backslash and the
  // n as text.
  std::string document = R"(<?xml version="1.0" encoding="UTF-8"?>)" "\n<testsuites";
  document += suite_attributes(settings_.suite_name, all_);
  document += ">\n";
  document += suites_;
  document += "</testsuites>\n";
  console_.write(document);
  suites_.clear();
}

}  // namespace checkrun::detail
