/*
 * Runs a check's function in the calling process, turns how it ended into a value, and judges that
 * value against what the check expected. `attempt_check` does the running: it catches what the
 * function throws, then merges in the expectations recorded along the way. `conclude` does the
 * judging, on an `Attempt` filled in by its caller: it picks the verdict, lets the time limit
 * overrule it, and then builds the texts to show. Two things here may be shared between threads,
 * the expectation state, read under its mutex, and the atomic `hint_given`.
 */
#include "run/execution.h"

#include <exception>
#include <mutex>
#include <string>
#include <string_view>

#include "author/check_failure.h"
#include "author/expect_state.h"
#include "author/thrown.h"
#include "ivrel/platform/path.h"
#include "ivrel/text/escape.h"

namespace checkrun::detail {

namespace {

// For failures that carry no position of their own, a returned text or a foreign exception: they
// are placed where the check is declared.
Failure at_descriptor(const CheckDescriptor& check, std::string message, bool thrown) {
  return Failure{std::move(message), std::string{check.source_path}, check.start_line, check.start_col, thrown};
}

Failure at_position(std::string message, SourceLocation where, bool thrown) {
  // Shown with the system's separator, as the descriptors' paths are.
  return Failure{std::move(message), platform::native_path(where.file_name()), static_cast<unsigned>(where.line()),
                 static_cast<unsigned>(where.column()), thrown};
}

// Runs the check, turning how it ended into a Failure, if it failed; `skipped` takes the reason it skipped with.
std::optional<Failure> ending_of(const CheckDescriptor& check, Expect& expect, std::optional<std::string>& skipped) {
  // The handlers are tried in order, so the catch-all has to stay last: before the others, it
  // would report a skip as a failure and lose the position a `CheckFailure` carries.
  try {
    if (auto text = check.run(expect)) {
      return at_descriptor(check, std::move(*text), false);
    }
    return std::nullopt;
  } catch (const CheckSkipped& skip) {
    skipped = skip.reason();
    return std::nullopt;
  } catch (const CheckFailure& failure) {
    return at_position(failure.message(), failure.where(), true);
  } catch (...) {
    // `thrown_message` is handed nothing, so it has to be called in here, while the exception is
    // still the current one.
    return at_descriptor(check, thrown_message(), true);
  }
}

// The check's failure: every expectation that did not hold, in order, then how it ended if that failed too.
std::optional<Failure> with_expectations(std::optional<Failure> ending, const Expect::State& state) {
  // Held until the return, as `first` and the loops refer straight into the state's containers.
  const std::lock_guard lock{state.mutex};
  if (ending && ending->thrown) {
    // Outermost first, as they were opened.
    for (auto context = state.unwound.rbegin(); context != state.unwound.rend(); ++context) {
      ending->message += "\ncontext: ";
      ending->message += *context;
    }
  }
  // An empty `ending` passes through here too: that is a check that passed or skipped.
  if (state.failures.empty()) {
    return ending;
  }
  const auto& first = state.failures.front();
  // The first broken expectation gives the failure its position, even if an exception ended the
  // check later. Broken at a.cpp:5:3 and a.cpp:9:3, it is placed at 5:3, and the second follows in
  // the message under "then at a.cpp:9:3:". `thrown` still comes from the ending, since it decides
  // whether a debugger hint makes sense.
  Failure failure = at_position(first.message, first.where, ending && ending->thrown);
  const auto then = [&failure](std::string_view file, unsigned line, unsigned column, std::string_view message) {
    failure.message += "\n\nthen at ";
    failure.message += file;
    failure.message += ':' + std::to_string(line) + ':' + std::to_string(column) + ":\n";
    failure.message += message;
  };
  for (std::size_t i = 1; i < state.failures.size(); ++i) {
    // Made for its converted file name and position; the message goes to `then` directly, which
    // spares a copy.
    const Failure next = at_position({}, state.failures[i].where, false);
    then(next.file, next.line, next.column, state.failures[i].message);
  }
  if (state.unlisted != 0) {
    failure.message += "\n\nand " + std::to_string(state.unlisted) + " more expectations that did not hold";
  }
  if (ending) {
    then(ending->file, ending->line, ending->column, ending->message);
  }
  return failure;
}

}  // namespace

CheckEnd attempt_check(const CheckDescriptor& check, SharedResources* resources) {
  CheckEnd end;
  // Tested before the missing function, so that a compile-only check without one passes instead of
  // failing below.
  if (check.compile_only) {
    return end;
  }
  if (!check.run.has_function()) {
    end.failure = at_descriptor(check, "check has no function to run", false);
    return end;
  }
  // New for each attempt, so a check that is run again starts with no broken expectations from
  // before.
  Expect expect;
  if (resources != nullptr) {
    use_resources(expect, *resources);
  }
  std::optional<Failure> ending = ending_of(check, expect, end.skipped);
  // Has to follow `ending_of`: the state is complete once the function has returned or thrown.
  end.failure = with_expectations(std::move(ending), expect.state());
  if (end.failure) {
    // What failed before the skip still failed.
    end.skipped.reset();
  }
  return end;
}

Verdict judge(const ShouldPanic& expectation, const std::optional<Failure>& failure) {
  if (!expectation.expects_failure()) {
    // No note here: `conclude` then falls back on the failure's own message.
    return Verdict{failure ? Outcome::failed : Outcome::passed};
  }
  if (!failure) {
    return Verdict{Outcome::failed, "check did not fail as expected"};
  }
  const auto expected = expectation.expected_message();
  // A plain substring search over the whole message, including contexts and later expectations
  // added by `with_expectations`, so a match in any of them counts. Without an expected text, any
  // failure will do.
  if (expected && failure->message.find(*expected) == std::string::npos) {
    return Verdict{Outcome::failed, "failure message did not contain the expected text\n  message: `" +
                                        failure->message + "`\n expected: `" + std::string{*expected} + "`"};
  }
  return Verdict{Outcome::passed};
}

namespace {

// How an expected end reads: "exit status 2", "signal 6 (SIGABRT)", "std::abort".
std::string expected_end(const Death& death) {
  switch (death.kind()) {
    case Death::Kind::exit_status:
      return "exit status " + std::to_string(death.code());
    case Death::Kind::signal:
      return "signal " + platform::signal_text(death.code());
    case Death::Kind::exception:
      return "exception " + platform::exception_text(death.code());
    case Death::Kind::abort:
      return "std::abort";
    case Death::Kind::none:
      break;
  }
  return "no end";
}

// Kind and code must both agree: exit status 6 does not satisfy an expected signal 6. An expected
// `none` matches no end at all.
bool ends_as(const Death& death, const platform::ExitStatus& status) {
  using Kind = platform::ExitStatus::Kind;
  switch (death.kind()) {
    case Death::Kind::exit_status:
      return status.kind == Kind::exited && status.code == death.code();
    case Death::Kind::signal:
      return status.kind == Kind::signal && status.code == death.code();
    case Death::Kind::exception:
      return status.kind == Kind::exception && status.code == death.code();
    case Death::Kind::abort:
      return platform::ended_by_abort(status);
    case Death::Kind::none:
      break;
  }
  return false;
}

}  // namespace

// Words an end as `expected_end` does, so that both halves of a note read alike: "was to end with
// exit status 2, and ended with signal 6 (SIGABRT)".
std::string end_text(const platform::ExitStatus& status) {
  switch (status.kind) {
    case platform::ExitStatus::Kind::signal:
      return "signal " + platform::signal_text(status.code);
    case platform::ExitStatus::Kind::exception:
      return "exception " + platform::exception_text(status.code);
    case platform::ExitStatus::Kind::exited:
      break;
  }
  return "exit status " + std::to_string(status.code);
}

Verdict judge_death(const Death& death, const Attempt& attempt) {
  const std::string expected = "the check's process was to end with " + expected_end(death);
  if (!attempt.exit_status) {
    // It told how the check went, so it did not die: a failure stands as it is.
    return attempt.failure ? Verdict{Outcome::failed} : Verdict{Outcome::failed, expected + ", and the check returned"};
  }
  // The way it ended is judged before what it wrote, so a wrong end is reported even where the
  // error text is missing too.
  if (!ends_as(death, *attempt.exit_status)) {
    return Verdict{Outcome::failed, expected + ", and ended with " + end_text(*attempt.exit_status)};
  }
  const auto text = death.error_text();
  if (text && attempt.error_output.find(*text) == std::string::npos) {
    return Verdict{Outcome::failed, "the check's standard error did not contain the expected text\n expected: `" +
                                        text::shown(*text) + "`"};
  }
  return Verdict{Outcome::passed};
}

std::string failure_report(std::string_view check_name, const Failure& failure, bool with_hint, RanIn ran_in) {
  std::string report = "\ncheck '";
  report += check_name;
  report += "' failed at " + failure.file + ":" + std::to_string(failure.line) + ":" + std::to_string(failure.column) +
            ":\n" + failure.message + "\n";
  if (with_hint) {
    // A failure is a C++ throw, so a debugger that stops on throws stops right at it.
    report += "hint: for a backtrace, run `--exact ";
    report += check_name;
    // Each case finishes the command begun above and closes its backquote.
    switch (ran_in) {
      case RanIn::this_process:
        report += " --test-threads 1` under a debugger that stops on C++ throws (gdb: `catch throw`, then `bt`)\n";
        break;
      case RanIn::own_process:
        report += " --test-threads 1` with CHECKRUN_ISOLATE=0 under a debugger that stops on C++ throws (gdb: "
                  "`catch throw`, then `bt`)\n";
        break;
      case RanIn::death_process:
        report += " --test-threads 1` under a debugger that follows child processes and stops on C++ throws (gdb: "
                  "`set follow-fork-mode child`, `catch throw`, then `bt`)\n";
        break;
    }
  }
  return report;
}

Conclusion conclude(const CheckDescriptor& check, const Attempt& attempt, const std::optional<TimeLimits>& limits,
                    std::atomic<bool>& hint_given) {
  Conclusion conclusion;
  // Whatever it expected: it chose not to go on, and nothing had failed.
  if (attempt.skipped && !attempt.abnormal_end && !attempt.killed) {
    // Reached only if the process neither died nor was killed; otherwise the skip reason is passed
    // over and the attempt is judged below.
    conclusion.outcome = Outcome::ignored;
    conclusion.skipped = attempt.skipped;
    return conclusion;
  }
  // A process that did not tell failed whatever the check expected, but for a death check: it never got to say.
  const Verdict verdict = check.death.expected() ? judge_death(check.death, attempt)
                          : attempt.abnormal_end ? Verdict{Outcome::failed, attempt.abnormal_end}
                                                 : judge(check.should_panic, attempt.failure);
  conclusion.outcome = verdict.outcome;
  if (verdict.outcome == Outcome::failed) {
    // A note outranks the failure's message, as it says why the verdict went against the check:
    // for a failure with the wrong text, the mismatch is told.
    conclusion.message =
        attempt.failure && !verdict.note ? attempt.failure->message : verdict.note.value_or("");
  }
  // A kill overrules any verdict. A measured overrun counts only against a pass, so a check that
  // failed by itself and was also slow keeps its own message.
  if (attempt.killed || (conclusion.outcome == Outcome::passed && limits && limits->enforced &&
                         limits->classify(check.kind, attempt.took) == TimeClass::failure)) {
    conclusion.outcome = Outcome::failed;
    conclusion.over_time_limit = true;
    conclusion.message = "time limit exceeded";
  }
  if (attempt.failure) {
    // The exchange comes last, so that a failure that gets no hint does not use it up; being
    // atomic, it gives the hint to one of several threads failing at once. It goes by `verdict`,
    // so an expected failure that merely ran over time gets none.
    const bool hint = verdict.outcome == Outcome::failed && attempt.failure->thrown && !hint_given.exchange(true);
    const RanIn ran_in = check.death.expected() ? RanIn::death_process
                         : attempt.isolated        ? RanIn::own_process
                                                   : RanIn::this_process;
    conclusion.report = failure_report(check.name, *attempt.failure, hint, ran_in);
  }
  if (attempt.killed) {
    conclusion.note = "note: the check's process was killed at its time limit\n";
  } else if (verdict.note) {
    conclusion.note = "note: " + *verdict.note + "\n";
  }
  return conclusion;
}

}  // namespace checkrun::detail
