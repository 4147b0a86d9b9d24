#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ivrel/checkrun/assertions.h"
#include "ivrel/checkrun/source_location.h"

namespace checkrun {

class Context;
class Expect;

namespace detail {
// What a shared resource of type T is to the run: one key per type, how it is made and ended, and its name.
struct SharedKind {
  const void* key;
  void* (*make)(Expect& own);
  void (*end)(void* object);
  std::string_view name;
};
template <class T>
inline constexpr char shared_key = 0;
template <class T>
void* make_shared_resource(Expect& own) {
  if constexpr (std::is_constructible_v<T, Expect&>) {
    return new T(own);
  } else {
    return new T();
  }
}
template <class T>
void end_shared_resource(void* object) {
  delete static_cast<T*>(object);
}
class SharedResources;
void use_resources(Expect& expect, SharedResources& resources);
}  // namespace detail

/// A running check's expectations. One that does not hold is recorded and the check goes on; the check then
/// fails at its end, listing every one that failed, each at its own position and with its context. The runner
/// makes one per check and hands it to the check's function (`expect` in CHECKRUN_CHECK and CHECKRUN_TABLE):
///
///   CHECKRUN_CHECK(splits_on_commas) {
///     const auto parts = split("a,b");
///     expect.eq(parts.size(), 2u);
///     expect.eq(parts.front(), "a");
///   }
///
/// The fatal forms (`check_eq`, `fail`, ...) end the check at once; both kinds mix freely.
///
/// Recording is safe from several threads at once; contexts belong to the thread that runs the check.
class Expect {
 public:
  /// An expectation record with nothing in it.
  Expect();
  ~Expect();
  Expect(const Expect&) = delete;
  Expect& operator=(const Expect&) = delete;

  /// Expects `left == right`; else records "assertion `left == right` failed" with both values. Returns
  /// whether it held, so that a check can stop where going on would make no sense.
  template <class L, class R>
  bool eq(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    return left == right || record_compare("==", printed(left), printed(right), where);
  }
  /// Expects `left != right`.
  template <class L, class R>
  bool ne(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    return left != right || record_compare("!=", printed(left), printed(right), where);
  }
  /// Expects `left < right`.
  template <class L, class R>
  bool lt(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    return left < right || record_compare("<", printed(left), printed(right), where);
  }
  /// Expects `left <= right`.
  template <class L, class R>
  bool le(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    return left <= right || record_compare("<=", printed(left), printed(right), where);
  }
  /// Expects `left > right`.
  template <class L, class R>
  bool gt(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    return left > right || record_compare(">", printed(left), printed(right), where);
  }
  /// Expects `left >= right`.
  template <class L, class R>
  bool ge(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    return left >= right || record_compare(">=", printed(left), printed(right), where);
  }
  /// The non-fatal comparison macros' call (CHECKRUN_EXPECT_EQ and the like): expects `relation(left, right)`;
  /// else records the failure as `eq` does, with the operands as written.
  template <class Relation, class L, class R>
  bool compared(Relation relation, const L& left, const R& right, const char* left_text, const char* right_text,
                SourceLocation where = SourceLocation::current()) {
    return relation(left, right) ||
           record_compare(Relation::symbol, printed(left), printed(right), where, {left_text, right_text});
  }

  /// Expects `condition`; else records "assertion failed: " + `expression_text`.
  bool that(bool condition, std::string_view expression_text, SourceLocation where = SourceLocation::current());

  /// Expects `callable()` to throw an `Exception` (or one derived from it), whose what() then contains
  /// `containing` when given; else records what happened instead, worded as `check_throws` words it, and
  /// the check goes on. So a loop over bad inputs reports every one that is accepted:
  ///
  ///   for (const std::string_view bad : {"", "-", "1e"}) expect.throws<std::invalid_argument>([&] { parse(bad); });
  template <class Exception, class Callable>
  bool throws(Callable&& callable, std::optional<std::string_view> containing = std::nullopt,
              SourceLocation where = SourceLocation::current()) {
    return recorded(detail::throws_outcome<Exception>(std::forward<Callable>(callable), containing), where);
  }
  /// Expects `callable()` to throw nothing; else records what it threw, and the check goes on.
  template <class Callable>
  bool no_throw(Callable&& callable, SourceLocation where = SourceLocation::current()) {
    return recorded(detail::no_throw_outcome(std::forward<Callable>(callable)), where);
  }

  /// Ends the check as ignored, with `reason`, as `checkrun::skip` does: "ignored, needs a network". A check
  /// whose expectations have failed by then fails instead.
  ///
  ///   if (!network_reachable()) expect.skip("needs a network");
  [[noreturn]] void skip(std::string_view reason = {}) { checkrun::skip(reason); }

  /// The run's one `T`, for what is too dear to make for each check (a server, a database): made on first use by
  /// `T(expect)` where it takes a `checkrun::Expect&`, else `T()`, while the other checks that ask for it, on any
  /// thread, wait; then shared by every check that asks, so that what they do with it must be safe from several
  /// threads at once. It ends once the run is over, and a failure there fails the run. A set-up that fails fails
  /// each check that asks (context: "set-up of the shared T"), and one that skips skips them all. A run whose
  /// checks run in processes of their own makes one in each process, which ends with it.
  ///
  ///   CHECKRUN_CHECK(answers_a_ping) { expect.eq(expect.shared<TestServer>().ping(), "pong"); }
  ///
  /// The Expect a `T` is made with is its own, not the check's: it lives as long as the `T`, and what it records
  /// fails the set-up or, later, the run.
  template <class T>
  [[nodiscard]] T& shared(SourceLocation where = SourceLocation::current()) {
    static constexpr detail::SharedKind kind{&detail::shared_key<T>, &detail::make_shared_resource<T>,
                                             &detail::end_shared_resource<T>, detail::type_name<T>()};
    return *static_cast<T*>(shared_resource(kind, where));
  }

  /// Records a failure with `message`, as `fail` would end the check with it.
  void add_failure(std::string message, SourceLocation where = SourceLocation::current());

  /// A context, shown as "context: PARTS" under every failure while the returned guard lives, fatal failures and
  /// exceptions leaving the check included. Texts are shown as they are, other values as `print` shows them:
  ///
  ///   const auto scope = expect.context("row ", index, " of ", table_name);
  template <class... Parts>
  [[nodiscard]] Context context(const Parts&... parts);

  /// True while every expectation has held.
  [[nodiscard]] bool passed() const noexcept;

  /// The runner's view of what was recorded.
  struct State;
  [[nodiscard]] const State& state() const noexcept { return *state_; }

 private:
  friend class Context;
  friend void detail::use_resources(Expect& expect, detail::SharedResources& resources);

  bool record_compare(std::string_view relation, const std::string& left, const std::string& right,
                      SourceLocation where, detail::Written written = {});
  // Records `failure` unless it is empty; whether it was.
  bool recorded(std::string failure, SourceLocation where);
  void enter(std::string text);
  void leave(bool unwinding) noexcept;
  void* shared_resource(const detail::SharedKind& kind, SourceLocation where);

  std::unique_ptr<State> state_;
};

/// A context of an Expect: while it lives, failures show its text. Made only by `Expect::context`.
class [[nodiscard]] Context {
 public:
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context();

 private:
  friend class Expect;
  Context(Expect& owner, std::string text);

  Expect& owner_;
  int exceptions_;
};

namespace detail {
// Appends a context's part as it shows: a text as it is (bounded), anything else as `print` shows it.
void append_context_text(std::string& out, std::string_view text);
}  // namespace detail

template <class... Parts>
Context Expect::context(const Parts&... parts) {
  std::string text;
  (
      [&] {
        if constexpr (std::is_convertible_v<const Parts&, std::string_view> && !std::is_pointer_v<Parts>) {
          detail::append_context_text(text, std::string_view{parts});
        } else {
          print(text, parts);
        }
      }(),
      ...);
  return Context{*this, std::move(text)};
}

}  // namespace checkrun

/// The expectations as macros, which also show the expression as written, in a check's body (where
/// `expect` is): `CHECKRUN_EXPECT_EQ(trim(s), "a")` records "assertion `left == right` failed:
/// trim(s) == \"a\"" with both values, and the check goes on. Each returns whether it held.
#define CHECKRUN_EXPECT_EQ(left, ...) \
  expect.compared(::checkrun::detail::Eq{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
#define CHECKRUN_EXPECT_NE(left, ...) \
  expect.compared(::checkrun::detail::Ne{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
#define CHECKRUN_EXPECT_LT(left, ...) \
  expect.compared(::checkrun::detail::Lt{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
#define CHECKRUN_EXPECT_LE(left, ...) \
  expect.compared(::checkrun::detail::Le{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
#define CHECKRUN_EXPECT_GT(left, ...) \
  expect.compared(::checkrun::detail::Gt{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
#define CHECKRUN_EXPECT_GE(left, ...) \
  expect.compared(::checkrun::detail::Ge{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
