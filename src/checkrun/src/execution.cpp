/*
 * Runs one check and decides how it ended. A returned text and a thrown exception both become a
 * Failure, with an empty optional meaning that the check ended quietly; that value is then weighed
 * against the check's should-panic expectation to give a Verdict, and worded for the reader.
 * Nothing is kept between calls.
 */
#include "execution.h"

#include <exception>

#include "check_failure.h"
#include "ivrel/platform/path.h"

namespace checkrun::detail {

namespace {

Failure at_descriptor(const CheckDescriptor& check, std::string message, bool thrown) {
  return Failure{std::move(message), std::string{check.source_path}, check.start_line, check.start_col, thrown};
}

}  // namespace

std::optional<Failure> attempt_check(const CheckDescriptor& check) {
  // Tested before the function is looked for, so a compile-only check without one yields no
  // failure.
  if (check.compile_only) {
    return std::nullopt;
  }
  if (!check.run.has_function()) {
    return at_descriptor(check, "check has no function to run", false);
  }
  try {
    if (auto text = check.run()) {
      return at_descriptor(check, std::move(*text), false);
    }
    return std::nullopt;
  } catch (const CheckFailure& failure) {
    // Shown with the system's separator, as the descriptors' paths are.
    return Failure{failure.message(), platform::native_path(failure.where().file_name()),
                   static_cast<unsigned>(failure.where().line()), static_cast<unsigned>(failure.where().column()),
                   true};
  } catch (const std::exception& error) {
    // Such an exception carries no source position, so the failure is placed at the check's own
    // descriptor.
    return at_descriptor(check, std::string{"check threw an exception: "} + error.what(), true);
  } catch (...) {
    return at_descriptor(check, "check threw an exception of unknown type", true);
  }
}

Verdict judge(const ShouldPanic& expectation, const std::optional<Failure>& failure) {
  // From here on the sense is reversed: a failure is what the check needs in order to pass.
  if (!expectation.expects_failure()) {
    return Verdict{failure ? Outcome::failed : Outcome::passed};
  }
  if (!failure) {
    return Verdict{Outcome::failed, "check did not fail as expected"};
  }
  // Without an expected text any failure will do. With one, a case-sensitive substring is enough:
  // "out of range" accepts "index 7 out of range".
  const auto expected = expectation.expected_message();
  if (expected && failure->message.find(*expected) == std::string::npos) {
    return Verdict{Outcome::failed, "failure message did not contain the expected text\n  message: `" +
                                        failure->message + "`\n expected: `" + std::string{*expected} + "`"};
  }
  return Verdict{Outcome::passed};
}

std::string failure_report(std::string_view check_name, const Failure& failure, bool with_hint) {
  std::string report = "\ncheck '";
  report += check_name;
  report += "' failed at " + failure.file + ":" + std::to_string(failure.line) + ":" + std::to_string(failure.column) +
            ":\n" + failure.message + "\n";
  if (with_hint) {
    // A failure is a C++ throw, so a debugger that stops on throws stops right at it.
    report += "hint: for a backtrace, run `--exact ";
    report += check_name;
    report += " --test-threads 1` under a debugger that stops on C++ throws (gdb: `catch throw`, then `bt`)\n";
  }
  return report;
}

}  // namespace checkrun::detail
