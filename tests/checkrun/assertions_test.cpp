/*
 * Checks the wording, the position and the control flow of reported failures, mostly by making
 * assertions fail and comparing the whole message. A fatal assertion is wrapped in a callable and
 * run through `failure_of`, which turns a thrown `CheckFailure` into its message; an `Expect`
 * keeps its failures in its state, which is read afterwards. `ThrowForms` lets one table of cases
 * drive both forms of the exception assertions. The small value types at the top select different
 * ways of printing a value. Tests of positions count from `__LINE__`, so the lines between that
 * and the assertion must not change in number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "author/check_failure.h"
#include "author/expect_state.h"
#include "ivrel/checkrun/assertions.h"
#include "ivrel/checkrun/expect.h"

namespace assertion_cases {

// Has equality but no operator<<, so a failure can show nothing but the type's name. It sits in a
// named namespace because that name is part of the expected text; in the unnamed one it would read
// like `WhatIsNull` below.
struct Plain {
  int value = 0;
  friend bool operator==(const Plain&, const Plain&) = default;
};

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Point& p) { return out << '(' << p.x << ", " << p.y << ')'; }
};

// Unequal even to itself, so that `check_eq` fails and goes on to print the operands, where
// operator<< throws. The message must then carry the text "boom" instead of the exception escaping
// in place of the failure.
struct Touchy {
  friend bool operator==(const Touchy&, const Touchy&) { return false; }
  friend std::ostream& operator<<(std::ostream&, const Touchy&) { throw std::runtime_error("boom"); }
};

}  // namespace assertion_cases

namespace checkrun::detail {
namespace {

using assertion_cases::Plain;
using assertion_cases::Point;
using assertion_cases::Touchy;

// The failure message of `assertion`, or "passed".
std::string failure_of(const std::function<void()>& assertion) {
  // Just `CheckFailure` is caught. Another exception leaves this function and fails the test that
  // called it, so it cannot be mistaken for "passed" or for a message.
  try {
    assertion();
  } catch (const CheckFailure& failure) {
    return failure.message();
  }
  return "passed";
}

TEST(Assertions, ShowBothValuesInTheStandardShape) {
  struct Case {
    const char* description;
    std::function<void()> assertion;
    std::string message;
  };
  // Messages are compared whole, down to the blank before `right:` that lines up the two values.
  // The fractions 1.5 and 2.25 have exact binary forms, so their text does not depend on rounding.
  // The null pointer case casts both sides to `const char*` to compare pointers to text; a null
  // one has to be shown as nullptr without being read.
  const std::vector<Case> cases{
      {"numbers", [] { check_eq(1, 2); }, "assertion `left == right` failed\n  left: 1\n right: 2"},
      {"equal numbers", [] { check_eq(7, 7); }, "passed"},
      {"a relation", [] { check_lt(3, 2); }, "assertion `left < right` failed\n  left: 3\n right: 2"},
      {"each relation names itself", [] { check_ge(1.5, 2.25); },
       "assertion `left >= right` failed\n  left: 1.5\n right: 2.25"},
      {"not equal", [] { check_ne(std::string{"a"}, "a"); }, "assertion `left != right` failed\n  left: \"a\"\n right: \"a\""},
      {"texts quoted, quotes and backslashes escaped", [] { check_eq(std::string{"say \"hi\"\\"}, "hi"); },
       "assertion `left == right` failed\n  left: \"say \\\"hi\\\"\\\\\"\n right: \"hi\""},
      {"a null text pointer", [] { check_eq(static_cast<const char*>(nullptr), static_cast<const char*>("x")); },
       "assertion `left == right` failed\n  left: nullptr\n right: \"x\""},
      {"characters and booleans", [] { check_eq('a', 'b'); }, "assertion `left == right` failed\n  left: 'a'\n right: 'b'"},
      {"booleans", [] { check_eq(true, false); }, "assertion `left == right` failed\n  left: true\n right: false"},
      {"ranges element by element", [] { check_eq(std::vector<int>{1, 2}, std::vector<int>{1, 3}); },
       "assertion `left == right` failed\n  left: [1, 2]\n right: [1, 3]"},
      {"ranges of texts", [] { check_eq(std::vector<std::string>{"a"}, std::vector<std::string>{}); },
       "assertion `left == right` failed\n  left: [\"a\"]\n right: []"},
      {"an empty optional", [] { check_eq(std::optional<int>{}, 3); },
       "assertion `left == right` failed\n  left: std::nullopt\n right: 3"},
      {"a type's own operator<<", [] { check_eq(Point{1, 2}, Point{2, 1}); },
       "assertion `left == right` failed\n  left: (1, 2)\n right: (2, 1)"},
      {"a type without one, by its name", [] { check_eq(Plain{1}, Plain{2}); },
       "assertion `left == right` failed\n  left: <a value of type assertion_cases::Plain>\n"
       " right: <a value of type assertion_cases::Plain>"},
      {"a printer that throws", [] { check_eq(Touchy{}, Touchy{}); },
       "assertion `left == right` failed\n  left: <the value's operator<< threw: boom>\n"
       " right: <the value's operator<< threw: boom>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(failure_of(c.assertion), c.message);
  }
}

// A failure on huge operands must stay readable: a long text is cut with a note of the bytes left
// out, and a long range ends in an ellipsis. Both limits are checked as upper bounds, so the exact
// cut may move.
TEST(Assertions, LongValuesAreBounded) {
  const std::string long_text(10000, 'x');
  const std::string message = failure_of([&] { check_eq(long_text, "x"); });
  EXPECT_LT(message.size(), 2000u);
  EXPECT_NE(message.find("bytes left out"), std::string::npos) << message;

  // Printed in full, 100 sevens with their separators and brackets take 300 characters, so the
  // bound of 200 below cannot be met unless elements are dropped.
  const std::vector<int> many(100, 7);
  const std::string elements = failure_of([&] { check_eq(many, std::vector<int>{}); });
  EXPECT_NE(elements.find("7, 7, ...]"), std::string::npos) << elements;
  EXPECT_LT(elements.size(), 200u);
}

TEST(Assertions, FailAtTheCallersPosition) {
  // The 2 is the distance from this line to the `check_eq` call; a line added between them breaks
  // the test.
  const unsigned line = __LINE__ + 2;
  try {
    check_eq(1, 2);
  } catch (const CheckFailure& failure) {
    EXPECT_EQ(failure.where().line(), line);
    // The file name is searched for rather than compared, because the compiler may put a directory
    // in front of it.
    EXPECT_NE(std::string_view{failure.where().file_name()}.find("assertions_test.cpp"), std::string_view::npos);
    return;
  }
  ADD_FAILURE() << "check_eq(1, 2) passed";
}

// An exception may return null from what(), and building a string from that would be undefined
// behaviour. The expected messages say "(what() is a null pointer)" instead, and name the type
// with its unnamed namespace.
struct WhatIsNull : std::exception {
  [[nodiscard]] const char* what() const noexcept override { return nullptr; }
};

// The macro forms show the expression as written, in the standard shape, at the macro's line; each operand
// is evaluated once.
TEST(Assertions, MacrosShowTheExpressionAsWritten) {
  // The trailing blank survives `substr(0, 2)`, so "a " and "a" differ by a blank alone, which the
  // quotes in the message make visible.
  const std::string padded = "a ";
  int calls = 0;
  // Counts evaluations: the passing check below brings `calls` to 2, and the failing expectation
  // after it to 3. An operand evaluated again for the message would raise the count.
  const auto counted = [&calls](int value) {
    ++calls;
    return value;
  };
  // The expected position is that of the macro inside the lambda, not of the later call `fatal()`.
  const int line = __LINE__ + 1;
  const auto fatal = [&] { CHECKRUN_CHECK_EQ(padded.substr(0, 2), "a"); };
  try {
    fatal();
    ADD_FAILURE() << "no failure";
  } catch (const CheckFailure& failure) {
    EXPECT_EQ(failure.message(),
              "assertion `left == right` failed: padded.substr(0, 2) == \"a\"\n  left: \"a \"\n right: \"a\"");
    EXPECT_EQ(failure.where().line(), static_cast<std::uint_least32_t>(line));
  }
  EXPECT_EQ(failure_of([&] { CHECKRUN_CHECK_LT(counted(2), counted(3)); }), "passed");
  EXPECT_EQ(calls, 2);
  // The preprocessor splits arguments at the comma inside `{1, 2}`, as braces do not protect it.
  // The expected text shows that the macro has to put the pieces together again.
  EXPECT_EQ(failure_of([] { CHECKRUN_CHECK_EQ(std::vector<int>{1}, std::vector<int>{1, 2}); }),
            "assertion `left == right` failed: std::vector<int>{1} == std::vector<int>{1, 2}\n  left: [1]\n"
            " right: [1, 2]");

  Expect expect;
  const int expect_line = __LINE__ + 1;
  EXPECT_FALSE(CHECKRUN_EXPECT_GE(counted(1), 1 + 1));  // an operand that reads apart is parenthesized
  // A relation that holds records nothing, which is why a single failure is expected below after
  // two expectations.
  EXPECT_TRUE(CHECKRUN_EXPECT_NE(padded, "b"));
  EXPECT_EQ(calls, 3);
  const auto& failures = expect.state().failures;
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures.front().message, "assertion `left >= right` failed: counted(1) >= (1 + 1)\n  left: 1\n right: 2");
  EXPECT_EQ(failures.front().where.line(), static_cast<std::uint_least32_t>(expect_line));
}

// The exception assertions in either form: the fatal one ends the check, the expectation records the same
// message and lets the check go on.
struct ThrowForms {
  // Not owned; the `Expect` must outlive this object.
  Expect* expect = nullptr;  // none: the fatal forms

  template <class Exception, class Callable>
  void throws(Callable&& callable, std::optional<std::string_view> containing = std::nullopt) {
    if (expect == nullptr) {
      check_throws<Exception>(callable, containing);
    } else {
      const bool held = expect->throws<Exception>(callable, containing);
      // The result can be compared with `passed()` because `recorded_by` makes a fresh `Expect`
      // for each case and a case makes one assertion. A failure recorded earlier on the same
      // object would spoil the comparison.
      EXPECT_EQ(held, expect->passed());
    }
  }
  template <class Callable>
  void no_throw(Callable&& callable) {
    if (expect == nullptr) {
      check_no_throw(callable);
    } else {
      const bool held = expect->no_throw(callable);
      EXPECT_EQ(held, expect->passed());
    }
  }
};

// The message the expectation recorded, or "passed".
std::string recorded_by(const std::function<void(ThrowForms&)>& assertion) {
  Expect expect;
  ThrowForms forms{&expect};
  assertion(forms);
  // The first failure is enough, as a case makes a single assertion.
  const auto& failures = expect.state().failures;
  return failures.empty() ? "passed" : failures.front().message;
}

TEST(Assertions, ThrowsOfTheExpectedTypeAndText) {
  const auto throws_bad = [] { throw std::invalid_argument("bad width"); };
  const auto throws_null_what = [] { throw WhatIsNull{}; };
  struct Case {
    const char* description;
    std::function<void(ThrowForms&)> assertion;
    std::string message;
  };
  // `std::invalid_argument` derives from `std::logic_error`, so asking for the base passes.
  // `std::out_of_range` is a sibling under the same base, so asking for it must report another
  // exception. The lambdas capture the two throwing callables by reference, so those must stay
  // declared before the table.
  const std::vector<Case> cases{
      {"the type", [&](ThrowForms& f) { f.throws<std::invalid_argument>(throws_bad); }, "passed"},
      {"a base of it", [&](ThrowForms& f) { f.throws<std::logic_error>(throws_bad); }, "passed"},
      {"the type and a text it contains", [&](ThrowForms& f) { f.throws<std::invalid_argument>(throws_bad, "width"); },
       "passed"},
      {"std::exception itself", [&](ThrowForms& f) { f.throws<std::exception>(throws_bad); }, "passed"},
      {"a text it lacks", [&](ThrowForms& f) { f.throws<std::invalid_argument>(throws_bad, "height"); },
       "the exception of type std::invalid_argument did not say what was expected\n message: \"bad width\"\n"
       "expected: \"height\""},
      {"another type", [&](ThrowForms& f) { f.throws<std::out_of_range>(throws_bad); },
       "expected an exception of type std::out_of_range, but another exception was thrown: std::invalid_argument: "
       "bad width"},
      {"nothing thrown", [](ThrowForms& f) { f.throws<std::runtime_error>([] {}); },
       "expected an exception of type std::runtime_error, but nothing was thrown"},
      {"no throw", [](ThrowForms& f) { f.no_throw([] {}); }, "passed"},
      {"a throw where none was expected", [&](ThrowForms& f) { f.no_throw(throws_bad); },
       "expected no exception, but one was thrown: std::invalid_argument: bad width"},
      {"another type without a what()", [&](ThrowForms& f) { f.throws<std::out_of_range>(throws_null_what); },
       "expected an exception of type std::out_of_range, but another exception was thrown: "
       "checkrun::detail::(anonymous namespace)::WhatIsNull: (what() is a null pointer)"},
      {"a throw without a what()", [&](ThrowForms& f) { f.no_throw(throws_null_what); },
       "expected no exception, but one was thrown: checkrun::detail::(anonymous namespace)::WhatIsNull: "
       "(what() is a null pointer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Without an `Expect` the helper takes the fatal path, so `failure_of` sees a thrown failure;
    // the line after it runs the same case on the recording path. Sharing `c.message` is what
    // holds the two forms to one wording.
    ThrowForms fatal;
    EXPECT_EQ(failure_of([&] { c.assertion(fatal); }), c.message);
    EXPECT_EQ(recorded_by(c.assertion), c.message);
  }
}

// The expectation goes on past a failure: a loop reports every input that did not throw.
TEST(Assertions, ExpectedThrowsGoOnAndSayWhere) {
  Expect expect;
  const auto parse_digit = [](char c) {
    if (c < '0' || c > '9') throw std::invalid_argument("not a digit");
    return c - '0';
  };
  const int line = __LINE__ + 2;
  // 'x' and 'y' throw "not a digit", which contains "digit", and so pass; '4' and '7' do not throw
  // and are recorded. The failure for '7' can be there only if the loop went on after the one for
  // '4'.
  for (const char c : {'x', '4', 'y', '7'}) {
    expect.throws<std::invalid_argument>([&] { (void)parse_digit(c); }, "digit");
  }
  const auto& failures = expect.state().failures;
  ASSERT_EQ(failures.size(), 2u);
  for (const auto& failure : failures) {
    EXPECT_EQ(failure.message, "expected an exception of type std::invalid_argument, but nothing was thrown");
    EXPECT_EQ(failure.where.line(), static_cast<std::uint_least32_t>(line));
  }
}

}  // namespace
}  // namespace checkrun::detail
