/*
 * Tests what becomes of a single check: `attempt_check` runs it and catches how it ended, and
 * `judge`, `judge_death` and `conclude` turn that end into an outcome. The first half runs small
 * check functions that return, throw, skip or collect failed expectations, and compares the
 * message, the position and the `thrown` flag. The second half makes up `Failure` and `Attempt`
 * values by hand, so that time limits, killed processes and signals are judged without any of them
 * taking place. Most tests are tables of cases. The `__LINE__` constants tie some assertions to
 * the layout of the functions below them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ivrel/checkrun/assertions.h"
#include "ivrel/checkrun/expect.h"
#include "ivrel/text/escape.h"
#include "run/execution.h"

namespace checkrun::detail {
namespace {

// The position of each call is asserted below, so these lines keep their layout.
constexpr unsigned fail_line = __LINE__ + 1;
void fails_here() { checkrun::fail("at a known place"); }
// Names the line directly below it, so nothing may be put between such a constant and its
// function, not even a comment.
constexpr unsigned check_line = __LINE__ + 1;
void checks_here() { checkrun::check(2 + 2 == 5, "2 + 2 == 5"); }
// `fail_eq` takes both sides as text already rendered, and the expected message shows them
// unchanged, without another layer of quotes.
constexpr unsigned eq_line = __LINE__ + 1;
void fails_eq_here() { checkrun::fail_eq("[\"a\", \"b\"]", "[]"); }

// Where each compiler puts a call's position: clang at the start of the call, g++ at its opening parenthesis.
constexpr unsigned call_column(unsigned start, unsigned callee_length) {
#if defined(__clang__)
  (void)callee_length;
  return start;
#else
  // For `fails_here` the call starts in column 21 and `checkrun::fail` has 14 characters, which
  // puts the parenthesis in column 35. The numbers in the table below therefore change with the
  // indentation or the names of these functions.
  return start + callee_length;
#endif
}

void does_nothing() {}
void checks_true() { checkrun::check(true, "true"); }
// A check may also fail by returning text. Nothing is thrown then, so the failure has `thrown`
// false and carries the position of the check itself.
std::optional<std::string> returns_text() { return "it went wrong"; }
// An empty optional is how a check of this kind says that it passed.
std::optional<std::string> returns_nothing() { return std::nullopt; }
void throws_standard() { throw std::out_of_range{"index 7"}; }
// An int has no text that could be shown, so the message names the type and stops there.
void throws_int() { throw 7; }
// A null `what()` must not be read as a string; the expected message says in words that it is
// null.
struct NullWhat : std::exception {
  [[nodiscard]] const char* what() const noexcept override { return nullptr; }
};
void throws_null_what() { throw NullWhat{}; }
void throws_string() { throw std::string{"bad \x1b[2J input"}; }
void throws_string_view() { throw std::string_view{"a view"}; }
void throws_literal() { throw "a literal"; }
void throws_null_text() { throw static_cast<const char*>(nullptr); }
// Longer than `text::shown_limit`, so the message is cut there and gives the number of bytes left
// out, 1000 less the limit.
void throws_long_string() { throw std::string(1000, 'x'); }

// A check catching std::exception must not swallow a failed assertion.
void swallows_standard_exceptions() {
  try {
    checkrun::fail("not swallowed");
  } catch (const std::exception&) {
  }
}

constexpr CheckDescriptor described(std::string_view name, CheckFn run) {
  return CheckDescriptor{.name = name, .source_path = "checks/here.cpp", .start_line = 40, .start_col = 4, .run = run};
}

TEST(AttemptCheck, FailuresKeepTheirMessageAndPosition) {
  struct Case {
    CheckDescriptor check;
    std::string message;
    // Compared as a suffix, because the path in front of the file name depends on how the compiler
    // was called.
    std::string file_suffix;
    // Zero means that neither line nor column is compared.
    unsigned line;
    unsigned column;
    bool thrown;
  };
  // Failed assertions carry the position of their call, while the other failures fall back on the
  // position in the descriptor. The last case has no function at all; its own 3 and 9 show that
  // the fallback reads the descriptor and not some fixed value.
  const std::vector<Case> cases{
      {described("fail", fails_here), "at a known place", "execution_test.cpp", fail_line, call_column(21, 14), true},
      {described("check", checks_here), "assertion failed: 2 + 2 == 5", "execution_test.cpp", check_line,
       call_column(22, 15), true},
      {described("fail_eq", fails_eq_here), "assertion `left == right` failed\n  left: [\"a\", \"b\"]\n right: []",
       "execution_test.cpp", eq_line, call_column(24, 17), true},
      {described("returned", returns_text), "it went wrong", "checks/here.cpp", 40, 4, false},
      {described("standard", throws_standard), "check threw std::out_of_range: index 7", "checks/here.cpp", 40, 4,
       true},
      {described("null what", throws_null_what),
       "check threw checkrun::detail::(anonymous namespace)::NullWhat: (what() is a null pointer)", "checks/here.cpp",
       40, 4, true},
      {described("string", throws_string), "check threw std::string: 'bad \\u{1b}[2J input'", "checks/here.cpp", 40,
       4, true},
      {described("string_view", throws_string_view), "check threw std::string_view: 'a view'", "checks/here.cpp", 40,
       4, true},
      {described("literal", throws_literal), "check threw const char*: 'a literal'", "checks/here.cpp", 40, 4, true},
      {described("null text", throws_null_text), "check threw const char*: a null pointer", "checks/here.cpp", 40, 4,
       true},
      {described("long string", throws_long_string),
       "check threw std::string: '" + std::string(text::shown_limit, 'x') + "'... (" +
           std::to_string(1000 - text::shown_limit) + " bytes left out)",
       "checks/here.cpp", 40, 4, true},
      {described("int", throws_int), "check threw int", "checks/here.cpp", 40, 4, true},
      {described("swallowing", swallows_standard_exceptions), "not swallowed", "execution_test.cpp", 0, 0, true},
      {CheckDescriptor{.name = "empty", .source_path = "checks/here.cpp", .start_line = 3, .start_col = 9},
       "check has no function to run", "checks/here.cpp", 3, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string{c.check.name});
    const auto failure = attempt_check(c.check).failure;
    // Stops the test here, because the lines below look into the optional.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message, c.message);
    EXPECT_TRUE(failure->file.ends_with(c.file_suffix)) << failure->file;
    // `swallows_standard_exceptions` has no line constant, so for that case the file is all that
    // is checked of the position.
    if (c.line != 0) {
      EXPECT_EQ(failure->line, c.line);
      EXPECT_EQ(failure->column, c.column);
    }
    EXPECT_EQ(failure->thrown, c.thrown);
  }
}

// "built only" has a function that fails. That it yields no failure shows that a `compile_only`
// check is not run.
TEST(AttemptCheck, PassingAndUnrunChecksHaveNoFailure) {
  for (const CheckDescriptor& check : {described("does_nothing", does_nothing), described("checks_true", checks_true),
                                       described("returns_nothing", returns_nothing),
                                       CheckDescriptor{.name = "built only", .compile_only = true, .run = fails_here}}) {
    SCOPED_TRACE(std::string{check.name});
    EXPECT_FALSE(attempt_check(check).failure.has_value());
  }
}

// Checks with expectations; the first failure's line is asserted, so these lines keep their layout.
void expects_and_holds(Expect& expect) {
  expect.eq(1, 1);
  expect.that(true, "true");
  const auto scope = expect.context("never shown");
}
// Counts two lines on, past the signature, to the first expectation in the body. Nothing may be
// inserted between here and that line.
constexpr unsigned expects_twice_line = __LINE__ + 2;
void expects_twice(Expect& expect) {
  if (!expect.eq(1, 2)) {
    // Reached only if `eq` returned false, so the second entry in the expected message also proves
    // that a failed expectation reports its result and lets the check go on.
    expect.ne("a", std::string{"a"});
  }
}
// Three failures at three depths: under one context, under two and, after both scopes have closed,
// under none.
void expects_in_contexts(Expect& expect) {
  {
    // The parts are joined as plain text without quotes, giving "row 3 named hex: 0x10". The
    // result has to be kept in a variable, since the context lasts as long as that object.
    const auto row = expect.context("row ", 3, " named ", std::string{"hex"}, ": ", std::string_view{"0x10"});
    expect.gt(1, 2);
    {
      // Listed after the outer context, and with its escape character made visible.
      const auto inner = expect.context("inner \x1b[2J");
      expect.that(false, "false");
    }
  }
  expect.le(3, 2);
}
// The failed `lt` comes before the contexts and is listed without them. `check_eq` is a free
// function that throws, and its failure still gets both contexts and is added to the same list.
void expects_then_fails(Expect& expect) {
  expect.lt(2, 1);
  const auto step = expect.context("step ", 2);
  const auto part = expect.context("part ", 'b');
  checkrun::check_eq(3, 4);
}
// The scope has been left by the time the exception is outside this function, yet its context is
// expected in the message. Contexts that are open at a throw must therefore survive the unwinding.
void throws_in_context(Expect& expect) {
  const auto scope = expect.context("reading ", std::vector<int>{1, 2});
  throw std::runtime_error{"disk"};
}
void expects_from_threads(Expect& expect) {
  std::vector<std::thread> threads;
  // Four threads with 50 failures each, since no `i` from 0 to 49 equals -1.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&expect] {
      for (int i = 0; i < 50; ++i) {
        expect.eq(i, -1);
      }
    });
  }
  // The threads use `expect` by reference, so they have to end before the check does.
  for (std::thread& thread : threads) {
    thread.join();
  }
}

// "then at FILE:LINE:COLUMN:" with the position left out, which differs between compilers.
std::string without_positions(const std::string& message) {
  // Matches within one line, from "then at" to a final ":line:column:". The path may contain
  // colons itself, because the two groups of digits are taken from the end. "then at a.cpp:934:7:"
  // becomes "then at <where>:".
  static const std::regex then_at{"\nthen at [^\n]*:[0-9]+:[0-9]+:\n"};
  return std::regex_replace(message, then_at, "\nthen at <where>:\n");
}

TEST(AttemptCheck, ExpectationsAreAllListedWithTheirContexts) {
  struct Case {
    CheckDescriptor check;
    std::string message;
    bool thrown;
  };
  // The first failure has no "then at", because its position is in the fields of the `Failure`.
  // `thrown` is false as long as expectations were merely collected, and true once an exception
  // ended the check.
  const std::vector<Case> cases{
      {described("twice", expects_twice),
       "assertion `left == right` failed\n  left: 1\n right: 2\n\nthen at <where>:\n"
       "assertion `left != right` failed\n  left: \"a\"\n right: \"a\"",
       false},
      {described("contexts", expects_in_contexts),
       "assertion `left > right` failed\n  left: 1\n right: 2\ncontext: row 3 named hex: 0x10\n\n"
       "then at <where>:\nassertion failed: false\ncontext: row 3 named hex: 0x10\ncontext: inner " +
           text::shown("\x1b[2J") + "\n\nthen at <where>:\nassertion `left <= right` failed\n  left: 3\n right: 2",
       false},
      {described("then fails", expects_then_fails),
       "assertion `left < right` failed\n  left: 2\n right: 1\n\nthen at <where>:\n"
       "assertion `left == right` failed\n  left: 3\n right: 4\ncontext: step 2\ncontext: part 'b'",
       true},
      {described("throws", throws_in_context), "check threw std::runtime_error: disk\ncontext: reading [1, 2]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string{c.check.name});
    const auto failure = attempt_check(c.check).failure;
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(without_positions(failure->message), c.message);
    EXPECT_EQ(failure->thrown, c.thrown);
  }
  // Run once more to look at the position, which has to be that of the first failed expectation
  // and not of the last.
  const auto twice = attempt_check(described("twice", expects_twice)).failure;
  ASSERT_TRUE(twice.has_value());
  EXPECT_TRUE(twice->file.ends_with("execution_test.cpp")) << twice->file;
  EXPECT_EQ(twice->line, expects_twice_line);
  EXPECT_FALSE(attempt_check(described("holds", expects_and_holds)).failure.has_value());
}

// 200 failures from four threads: none lost to a race, the first 100 listed and the rest counted.
TEST(AttemptCheck, ExpectationsFromSeveralThreadsAreAllCounted) {
  const auto failure = attempt_check(described("threads", expects_from_threads)).failure;
  ASSERT_TRUE(failure.has_value());
  // Starts at 1 for the first failure, which stands in the message without a "then at". The loop
  // then has to find 99 more.
  std::size_t listed = 1;
  for (std::size_t at = failure->message.find("then at"); at != std::string::npos;
       at = failure->message.find("then at", at + 1)) {
    ++listed;
  }
  EXPECT_EQ(listed, 100U);
  // 200 failures less the 100 listed.
  EXPECT_TRUE(failure->message.ends_with("\n\nand 100 more expectations that did not hold")) << failure->message;
}

void skips_with_reason() { checkrun::skip("needs a network"); }
void skips_without_reason(Expect& expect) { expect.skip(); }
// The line break and the escape sequence would both upset a report that gives the reason one line.
void skips_with_hostile_reason() { checkrun::skip("no \x1b[2J\nterminal"); }
// The failed expectation counts for more than the later skip: the check fails and its reason is
// dropped.
void expects_then_skips(Expect& expect) {
  expect.eq(1, 2);
  expect.skip("too late");
}
// The open context is not added to the reason, which stays "not here".
void skips_from_context(Expect& expect) {
  const auto scope = expect.context("probing");
  expect.skip("not here");
}
// A skip is no std::exception, so that code under test catching those does not turn it into a pass.
void skip_not_swallowed() {
  try {
    checkrun::skip("still skipped");
  } catch (const std::exception&) {
  }
}

// A check that skips itself ends there with its reason, shown on one line; what failed before fails it.
TEST(AttemptCheck, SkipsEndTheCheckWithTheirReason) {
  struct Case {
    CheckDescriptor check;
    // A skip without a reason is an empty string, while `nullopt` means that the check did not
    // count as skipped. The two must not be merged.
    std::optional<std::string> skipped;
    bool failed;
  };
  const std::vector<Case> cases{
      {described("reason", skips_with_reason), "needs a network", false},
      {described("no reason", skips_without_reason), "", false},
      {described("hostile", skips_with_hostile_reason), text::shown("no \x1b[2J\nterminal"), false},
      {described("after a failed expectation", expects_then_skips), std::nullopt, true},
      {described("in a context", skips_from_context), "not here", false},
      {described("caught as std::exception", skip_not_swallowed), "still skipped", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string{c.check.name});
    const CheckEnd end = attempt_check(c.check);
    EXPECT_EQ(end.skipped, c.skipped);
    // A skip that counts leaves no failure behind, so in this table one of the two is set and not
    // both.
    EXPECT_EQ(end.failure.has_value(), c.failed);
  }
}

TEST(Judge, ExpectedFailuresTurnOutcomesAround) {
  // The text both `yes_containing` cases are matched against: "disk is" occurs inside it,
  // "network" does not.
  const Failure failure{"the disk is full", "f.cpp", 1, 1, true};
  struct Case {
    std::string description;
    ShouldPanic expectation;
    std::optional<Failure> failure;
    Verdict expected;
  };
  // The verdict of a plain failure has no message of its own, as the `Failure` already has one. A
  // message appears where the judgement itself is the reason: a failure that did not come or did
  // not have the expected text.
  const std::vector<Case> cases{
      {"plain pass", ShouldPanic::no(), std::nullopt, Verdict{Outcome::passed}},
      {"plain failure", ShouldPanic::no(), failure, Verdict{Outcome::failed}},
      {"expected failure", ShouldPanic::yes(), failure, Verdict{Outcome::passed}},
      {"expected failure with its text", ShouldPanic::yes_containing("disk is"), failure, Verdict{Outcome::passed}},
      {"expected failure did not happen", ShouldPanic::yes(), std::nullopt,
       Verdict{Outcome::failed, "check did not fail as expected"}},
      {"expected text missing", ShouldPanic::yes_containing("network"), failure,
       Verdict{Outcome::failed,
               "failure message did not contain the expected text\n  message: `the disk is full`\n expected: `network`"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(judge(c.expectation, c.failure), c.expected);
  }
}


// What a run comes to, time limits and a process that did not tell included; the debugger hint goes with the first
// thrown failure only.
TEST(Conclude, JudgesTheRunAndSaysWhatDecided) {
  using std::chrono::milliseconds;
  // This and the next differ in their text and in `thrown`, the flag that decides whether a
  // failure may carry the debugger hint.
  const Failure thrown{"the disk is full", "f.cpp", 3, 5, true};
  const Failure returned{"it went wrong", "f.cpp", 3, 5, false};
  // Keeps the default limits, which the cases enclose: 99 ms is still within them and 150 ms is
  // past them.
  TimeLimits enforced;
  enforced.enforced = true;
  struct Case {
    std::string description;
    ShouldPanic expectation;
    Attempt attempt;
    // `nullopt` stands for a run without time limits, as opposed to limits that are set but not
    // enforced.
    std::optional<TimeLimits> limits;
    Outcome outcome;
    std::string message;
    bool over_time_limit;
    std::string report;
    std::string note;
  };
  // Opens with an empty line, followed by the name of the check and the failure's own position,
  // here 3:5.
  const std::string thrown_report = "\ncheck 'c' failed at f.cpp:3:5:\nthe disk is full\n";
  const std::string hint =
      "hint: for a backtrace, run `--exact c --test-threads 1` under a debugger that stops on C++ throws (gdb: "
      "`catch throw`, then `bt`)\n";
  // The order matters: the first thrown failure uses up the hint, and the cases after it expect
  // none. `report` shows a failure the check produced, while `note` gives a reason that came from
  // outside it, such as a killed process.
  const std::vector<Case> cases{
      {"pass", ShouldPanic::no(), {}, std::nullopt, Outcome::passed, "", false, "", ""},
      {"pass past the limit, not enforced", ShouldPanic::no(), {.took = milliseconds{150}}, TimeLimits{},
       Outcome::passed, "", false, "", ""},
      {"pass past the limit, enforced", ShouldPanic::no(), {.took = milliseconds{150}}, enforced, Outcome::failed,
       "time limit exceeded", true, "", ""},
      {"pass within the limit, enforced", ShouldPanic::no(), {.took = milliseconds{99}}, enforced, Outcome::passed,
       "", false, "", ""},
      {"thrown failure, with the run's hint", ShouldPanic::no(), {.failure = thrown}, std::nullopt, Outcome::failed,
       "the disk is full", false, thrown_report + hint, ""},
      {"thrown failure, the hint given already", ShouldPanic::no(), {.failure = thrown}, std::nullopt,
       Outcome::failed, "the disk is full", false, thrown_report, ""},
      {"returned failure", ShouldPanic::no(), {.failure = returned}, std::nullopt, Outcome::failed, "it went wrong",
       false, "\ncheck 'c' failed at f.cpp:3:5:\nit went wrong\n", ""},
      {"expected failure", ShouldPanic::yes(), {.failure = thrown}, std::nullopt, Outcome::passed, "", false,
       thrown_report, ""},
      {"expected failure missing", ShouldPanic::yes(), {}, std::nullopt, Outcome::failed,
       "check did not fail as expected", false, "", "note: check did not fail as expected\n"},
      {"process ended before telling", ShouldPanic::yes(),
       {.abnormal_end = "child process exited with signal 11 (SIGSEGV)", .isolated = true}, std::nullopt,
       Outcome::failed, "child process exited with signal 11 (SIGSEGV)", false, "",
       "note: child process exited with signal 11 (SIGSEGV)\n"},
      {"process killed at its limit", ShouldPanic::no(), {.killed = true, .isolated = true}, enforced,
       Outcome::failed, "time limit exceeded", true, "", "note: the check's process was killed at its time limit\n"},
  };
  // Shared by all cases on purpose, as one run would share it among its checks.
  std::atomic<bool> hint_given{false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const CheckDescriptor check{.name = "c", .should_panic = c.expectation, .run = does_nothing};
    const Conclusion got = conclude(check, c.attempt, c.limits, hint_given);
    EXPECT_EQ(got.outcome, c.outcome);
    EXPECT_EQ(got.message, c.message);
    EXPECT_EQ(got.over_time_limit, c.over_time_limit);
    EXPECT_EQ(got.report, c.report);
    EXPECT_EQ(got.note, c.note);
  }
}

// A check that skipped itself is ignored whatever it expected and however long it took; a process that ended before
// it could tell, or was killed, is not taken at its word.
TEST(Conclude, ASkipIsIgnoredUnlessItsProcessEndedBadly) {
  TimeLimits enforced;
  // Enforced in every case, so that the skip after five seconds shows a time limit giving way to
  // the skip.
  enforced.enforced = true;
  struct Case {
    std::string description;
    ShouldPanic expectation;
    Attempt attempt;
    Outcome outcome;
    std::optional<std::string> skipped;
  };
  // The killed case has a skip reason as well and is still a failure, and its reason must not
  // appear in the conclusion.
  const std::vector<Case> cases{
      {"skipped", ShouldPanic::no(), {.skipped = "offline"}, Outcome::ignored, "offline"},
      {"skipped, a failure expected", ShouldPanic::yes(), {.skipped = "offline"}, Outcome::ignored, "offline"},
      {"skipped past its limit", ShouldPanic::no(), {.skipped = "", .took = std::chrono::seconds{5}},
       Outcome::ignored, ""},
      {"killed", ShouldPanic::no(), {.skipped = "offline", .killed = true, .isolated = true}, Outcome::failed,
       std::nullopt},
  };
  std::atomic<bool> hint_given{false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const CheckDescriptor check{.name = "c", .should_panic = c.expectation, .run = does_nothing};
    const Conclusion got = conclude(check, c.attempt, enforced, hint_given);
    EXPECT_EQ(got.outcome, c.outcome);
    EXPECT_EQ(got.skipped, c.skipped);
  }
}

// A death check passes only by the end it names, with the text on its standard error where one is named; a process
// that told how the check went did not die.
TEST(JudgeDeath, OnlyTheNamedEndPasses) {
  using Kind = platform::ExitStatus::Kind;
  const platform::ExitStatus exited_2{Kind::exited, 2};
  const platform::ExitStatus segv{Kind::signal, 11};
  // The status with which Windows ends a process after an access violation. It does not fit a
  // signed 32-bit integer, hence the unsigned literal.
  const platform::ExitStatus access_violation{Kind::exception, 0xC0000005U};
  // The last member is the text looked for on standard error; `nullopt` means that the end alone
  // decides.
  const Death exit_2{Death::Kind::exit_status, 2, std::nullopt};
  const Death exit_2_text{Death::Kind::exit_status, 2, "bad port"};
  const Death signal_11{Death::Kind::signal, 11, std::nullopt};
  const Death exception{Death::Kind::exception, 0xC0000005U, std::nullopt};
  const Death aborts{Death::Kind::abort, 0, std::nullopt};
#if defined(_WIN32)
  // On Windows `std::abort` ends the process with exit status 3, elsewhere with a signal. The same
  // `Death` has to match both.
  const platform::ExitStatus aborted{Kind::exited, 3};
#else
  const platform::ExitStatus aborted{Kind::signal, SIGABRT};
#endif
  struct Case {
    std::string description;
    Death death;
    Attempt attempt;
    Verdict expected;
  };
  const std::string to_exit_2 = "the check's process was to end with exit status 2";
  // Kind and number both have to match: exit status 11 does not pass for signal 11. The text is
  // searched for as it stands, so "bad  port" with two spaces does not contain "bad port". A check
  // that returned, or told of a failure, did not die, and in the latter case the verdict has no
  // message because the failure brings its own.
  const std::vector<Case> cases{
      {"the status named", exit_2, {.exit_status = exited_2}, Verdict{Outcome::passed}},
      {"another status", exit_2, {.exit_status = platform::ExitStatus{Kind::exited, 3}},
       Verdict{Outcome::failed, to_exit_2 + ", and ended with exit status 3"}},
      {"a signal for a status", exit_2, {.exit_status = segv},
       Verdict{Outcome::failed, to_exit_2 + ", and ended with signal " + platform::signal_text(11)}},
      {"the text on standard error", exit_2_text, {.exit_status = exited_2, .error_output = "a bad port 0\n"},
       Verdict{Outcome::passed}},
      {"the text missing", exit_2_text, {.exit_status = exited_2, .error_output = "bad  port"},
       Verdict{Outcome::failed, "the check's standard error did not contain the expected text\n expected: `bad port`"}},
      {"returned", exit_2, {}, Verdict{Outcome::failed, to_exit_2 + ", and the check returned"}},
      {"failed as it told", exit_2, {.failure = Failure{"no", "f.cpp", 1, 1, true}}, Verdict{Outcome::failed}},
      {"the signal named", signal_11, {.exit_status = segv}, Verdict{Outcome::passed}},
      {"a status for a signal", signal_11, {.exit_status = platform::ExitStatus{Kind::exited, 11}},
       Verdict{Outcome::failed,
               "the check's process was to end with signal " + platform::signal_text(11) +
                   ", and ended with exit status 11"}},
      {"the exception named", exception, {.exit_status = access_violation}, Verdict{Outcome::passed}},
      {"abort", aborts, {.exit_status = aborted}, Verdict{Outcome::passed}},
      {"no abort", aborts, {.exit_status = exited_2},
       Verdict{Outcome::failed, "the check's process was to end with std::abort, and ended with exit status 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(judge_death(c.death, c.attempt), c.expected);
  }
}

}  // namespace
}  // namespace checkrun::detail
