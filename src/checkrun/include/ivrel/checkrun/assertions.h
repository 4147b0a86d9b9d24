#pragma once

#include <charconv>
#include <exception>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ivrel/checkrun/source_location.h"

namespace checkrun {

/// Ends the running check as failed with `message`, reported at `where`. Only for use inside a check run by
/// the runner: it throws the runner's own failure type, which is not a std::exception.
[[noreturn]] void fail(std::string message, SourceLocation where = SourceLocation::current());

/// Ends the running check as ignored, at run time: it is reported "ignored, REASON" (or "ignored" without one)
/// and counted ignored, unless an expectation had already failed, which fails it. For what a check finds only as
/// it runs: a service that is not there, a feature this system lacks. Throws as `fail` does.
[[noreturn]] void skip(std::string_view reason = {});

/// Fails the running check with "assertion failed: " + `expression_text` unless `condition` holds.
void check(bool condition, std::string_view expression_text, SourceLocation where = SourceLocation::current());

/// Fails the running check with "assertion `left == right` failed\n  left: L\n right: R"; the caller renders
/// both values.
[[noreturn]] void fail_eq(std::string_view left_rendered, std::string_view right_rendered,
                          SourceLocation where = SourceLocation::current());

namespace detail {

// The parts of printing that need no template, in the library: escaping and bounds come from the text module.
void print_text(std::string& out, std::string_view text);
void print_character(std::string& out, char character);
void print_streamed(std::string& out, void (*write)(std::ostream&, const void*), const void* value);
void print_type_name(std::string& out, std::string_view type);
// The operands of a comparison as written, for its message.
struct Written {
  std::string_view left;
  std::string_view right;
};
// "assertion `left RELATION right` failed", then ": LEFT RELATION RIGHT" as written when given (an operand with
// a space of its own in parentheses), then both values.
[[nodiscard]] std::string compare_message(std::string_view relation, std::string_view left, std::string_view right,
                                          Written written = {});
[[noreturn]] void fail_compare(std::string_view relation, const std::string& left, const std::string& right,
                               SourceLocation where, Written written = {});

// The relations of the comparison macros, each with its symbol.
struct Eq {
  static constexpr std::string_view symbol = "==";
  template <class L, class R>
  bool operator()(const L& left, const R& right) const { return left == right; }
};
struct Ne {
  static constexpr std::string_view symbol = "!=";
  template <class L, class R>
  bool operator()(const L& left, const R& right) const { return left != right; }
};
struct Lt {
  static constexpr std::string_view symbol = "<";
  template <class L, class R>
  bool operator()(const L& left, const R& right) const { return left < right; }
};
struct Le {
  static constexpr std::string_view symbol = "<=";
  template <class L, class R>
  bool operator()(const L& left, const R& right) const { return left <= right; }
};
struct Gt {
  static constexpr std::string_view symbol = ">";
  template <class L, class R>
  bool operator()(const L& left, const R& right) const { return left > right; }
};
struct Ge {
  static constexpr std::string_view symbol = ">=";
  template <class L, class R>
  bool operator()(const L& left, const R& right) const { return left >= right; }
};
// How many elements of a range a message shows; the rest are counted.
inline constexpr std::size_t shown_elements = 32;

template <class T>
constexpr std::string_view type_name() {
#if defined(__clang__) || defined(__GNUC__)
  constexpr std::string_view function = __PRETTY_FUNCTION__;  // "... [with T = Name; ...]" or "... [T = Name]"
  constexpr std::size_t start = function.find("T = ") + 4;
  return function.substr(start, function.find_first_of(";]", start) - start);
#else
  return "an unprintable type";
#endif
}

template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

template <class T>
concept Streamable = requires(std::ostream& stream, const T& value) { stream << value; };

template <class T>
concept Range = requires(const T& range) {
  std::begin(range);
  std::end(range);
};

template <class Number>
void print_number(std::string& out, Number value) {
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace detail

/// Appends how `value` shows in a failure message: text quoted and escaped, numbers, true and false, an empty
/// optional as std::nullopt, a type's own operator<< where it has one, a range element by element, and anything
/// else by its type. Every text is bounded, so that no value makes a message unreadable.
template <class T>
void print(std::string& out, const T& value) {
  using Value = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<Value, std::nullptr_t>) {
    out += "nullptr";
  } else if constexpr (std::is_same_v<Value, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_same_v<Value, char> || std::is_same_v<Value, char8_t>) {
    detail::print_character(out, static_cast<char>(value));
  } else if constexpr (std::is_arithmetic_v<Value>) {
    detail::print_number(out, value);
  } else if constexpr (std::is_pointer_v<Value> && std::is_convertible_v<Value, std::string_view>) {
    if (value == nullptr) {
      out += "nullptr";
    } else {
      detail::print_text(out, value);
    }
  } else if constexpr (std::is_convertible_v<const Value&, std::string_view>) {
    detail::print_text(out, std::string_view{value});
  } else if constexpr (detail::is_optional<Value>) {
    if (value) {
      print(out, *value);
    } else {
      out += "std::nullopt";
    }
  } else if constexpr (detail::Streamable<Value>) {
    detail::print_streamed(
        out, [](std::ostream& stream, const void* shown) { stream << *static_cast<const Value*>(shown); }, &value);
  } else if constexpr (std::is_pointer_v<Value>) {
    out += "0x";
    char digits[32];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, reinterpret_cast<std::uintptr_t>(value), 16).ptr;
    out.append(digits, end);
  } else if constexpr (std::is_enum_v<Value>) {
    detail::print_number(out, static_cast<std::underlying_type_t<Value>>(value));
  } else if constexpr (detail::Range<Value>) {
    out += '[';
    std::size_t count = 0;
    for (const auto& element : value) {
      if (count == detail::shown_elements) {
        out += ", ...";
        break;
      }
      if (count != 0) {
        out += ", ";
      }
      print(out, element);
      ++count;
    }
    out += ']';
  } else {
    detail::print_type_name(out, detail::type_name<Value>());
  }
}

/// `print` as a new string.
template <class T>
[[nodiscard]] std::string printed(const T& value) {
  std::string out;
  print(out, value);
  return out;
}

/// Fails the running check unless `left == right`, showing both values ("assertion `left == right` failed").
template <class L, class R>
void check_eq(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
  if (!(left == right)) detail::fail_compare("==", printed(left), printed(right), where);
}
/// Unless `left != right`.
template <class L, class R>
void check_ne(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
  if (!(left != right)) detail::fail_compare("!=", printed(left), printed(right), where);
}
/// Unless `left < right`.
template <class L, class R>
void check_lt(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
  if (!(left < right)) detail::fail_compare("<", printed(left), printed(right), where);
}
/// Unless `left <= right`.
template <class L, class R>
void check_le(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
  if (!(left <= right)) detail::fail_compare("<=", printed(left), printed(right), where);
}
/// Unless `left > right`.
template <class L, class R>
void check_gt(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
  if (!(left > right)) detail::fail_compare(">", printed(left), printed(right), where);
}
/// Unless `left >= right`.
template <class L, class R>
void check_ge(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
  if (!(left >= right)) detail::fail_compare(">=", printed(left), printed(right), where);
}

namespace detail {
// The fatal comparison macros' call: `relation(left, right)` or the check ends, showing the operands as written.
// The texts come as pointers: a view made at each of many call sites costs their compilation a fifth more.
template <class Relation, class L, class R>
void check_compared(Relation relation, const L& left, const R& right, const char* left_text, const char* right_text,
                    SourceLocation where = SourceLocation::current()) {
  if (!relation(left, right)) {
    fail_compare(Relation::symbol, printed(left), printed(right), where, {left_text, right_text});
  }
}

// The messages of the exception assertions, for the fatal forms here and the expectations (expect.h).
std::string throws_message(std::string_view expected_type, std::string_view what_happened);
std::string throws_other_message(std::string_view expected_type, const std::exception& other);
std::string thrown_message(const std::exception& thrown);
// Empty when `message` contains `containing`.
std::string message_mismatch(std::string_view expected_type, std::string_view message, std::string_view containing);

// What `callable()` did against the expectation of an `Exception` whose what() contains `containing` when given:
// empty when it held, else the failure's message. An exception not derived from std::exception goes on.
template <class Exception, class Callable>
std::string throws_outcome(Callable&& callable, std::optional<std::string_view> containing) {
  constexpr std::string_view expected = type_name<Exception>();
  // Nested, so that `Exception` may be std::exception itself.
  try {
    try {
      std::forward<Callable>(callable)();
    } catch (const Exception& thrown) {
      if constexpr (requires { thrown.what(); }) {
        if (containing) return message_mismatch(expected, thrown.what(), *containing);
      }
      return {};
    }
  } catch (const std::exception& other) {
    return throws_other_message(expected, other);
  }
  return throws_message(expected, "nothing was thrown");
}

// The same for the expectation that `callable()` throws nothing.
template <class Callable>
std::string no_throw_outcome(Callable&& callable) {
  try {
    std::forward<Callable>(callable)();
  } catch (const std::exception& thrown) {
    return thrown_message(thrown);
  }
  return {};
}
}  // namespace detail

/// Fails the running check unless `callable()` throws an `Exception` (or one derived from it), whose what() then
/// contains `containing` when given. Another exception, or none, fails the check and says which.
template <class Exception, class Callable>
void check_throws(Callable&& callable, std::optional<std::string_view> containing = std::nullopt,
                  SourceLocation where = SourceLocation::current()) {
  std::string failure = detail::throws_outcome<Exception>(std::forward<Callable>(callable), containing);
  if (!failure.empty()) fail(std::move(failure), where);
}

/// Fails the running check when `callable()` throws, saying what.
template <class Callable>
void check_no_throw(Callable&& callable, SourceLocation where = SourceLocation::current()) {
  std::string failure = detail::no_throw_outcome(std::forward<Callable>(callable));
  if (!failure.empty()) fail(std::move(failure), where);
}

}  // namespace checkrun

/// The comparisons as macros, which also show the expression as written: the check ends with
///
///   assertion `left == right` failed: trim(s) == "a"
///     left: "a "
///    right: "a"
///
/// at the line of the macro. Each operand is evaluated once. The right one may hold commas
/// (`CHECKRUN_CHECK_EQ(v, std::vector{1, 2})`); a left one with commas goes in parentheses.
#define CHECKRUN_CHECK_EQ(left, ...) \
  ::checkrun::detail::check_compared(::checkrun::detail::Eq{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
#define CHECKRUN_CHECK_NE(left, ...) \
  ::checkrun::detail::check_compared(::checkrun::detail::Ne{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
#define CHECKRUN_CHECK_LT(left, ...) \
  ::checkrun::detail::check_compared(::checkrun::detail::Lt{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
#define CHECKRUN_CHECK_LE(left, ...) \
  ::checkrun::detail::check_compared(::checkrun::detail::Le{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
#define CHECKRUN_CHECK_GT(left, ...) \
  ::checkrun::detail::check_compared(::checkrun::detail::Gt{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
#define CHECKRUN_CHECK_GE(left, ...) \
  ::checkrun::detail::check_compared(::checkrun::detail::Ge{}, (left), (__VA_ARGS__), #left, #__VA_ARGS__)
