// The result of matching an argument vector against a command tree.
//
// A `ParseResult` owns what matching found: for each command on the matched
// path, the typed values held under its argument identifiers. Texts are views
// into the argument vector, which must outlive the result. `ArgMatches` is a
// handle on one command of the path; its `take_*` operations hand each value
// out once, and `get` reads through a typed handle (forms.h) as often as asked. Asking for an identifier under another type than its definition
// produces, or one the command does not define, is a fault of the program and
// throws `AccessMismatch`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/error.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/small_vector.h"

namespace cmdline {

namespace internal {
class MatchState;
class Validator;
}  // namespace internal

/// Thrown when a value is read under a type or identifier its definition does not give.
class AccessMismatch : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace detail {

struct HeldValue {
  std::uint16_t arg = 0;  // the argument's slot: its level's `first_arg` plus its index in the command's args
  ValueSource source = ValueSource::command_line;
  bool taken = false;
  union {
    bool flag;
    std::uint64_t number;         // u64, u32, a choice's place
    std::int64_t signed_number;   // i64, i32
  };
  std::string_view text;  // the word as typed (also for numbers, and all a decimal number keeps)
};

/// The value of `text`, which matching accepted as a decimal number (conversion.h). Read only when a
/// program asks for one, from a file of its own, so that a program that reads none links no reader of
/// decimal numbers (the C++ library's brings the maths library with it).
[[nodiscard]] double decimal_value(std::string_view text) noexcept;

struct Level {
  const Command* command = nullptr;
  std::uint32_t first_value = 0;  // this level's values: [first_value, end_value)
  std::uint32_t end_value = 0;    // a global argument's values may also follow, in a later level's
  std::uint16_t first_arg = 0;    // the slot of the command's first argument; slots are unique on the path
  bool subcommand_taken = false;
};

/// The values of one argument of a level, taken or not, in command-line order.
struct Held {
  const HeldValue* first = nullptr;  // the level's values
  const HeldValue* last = nullptr;
  std::uint16_t arg = 0;
  std::string_view id;

  [[nodiscard]] const HeldValue* front() const noexcept {
    for (const HeldValue* value = first; value != last; ++value) {
      if (value->arg == arg) return value;
    }
    return nullptr;
  }
  template <class Visit>
  void for_each(Visit&& visit) const {
    for (const HeldValue* value = first; value != last; ++value) {
      if (value->arg == arg) visit(*value);
    }
  }
};

// One held value under the type its definition gives it; `T` follows the definition's type,
// which `ArgMatches::held` has compared, so the union member read is the one matching set.
template <class T>
T read_one(const HeldValue& value) noexcept {
  if constexpr (std::is_same_v<T, bool>) {
    return value.flag;
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    return value.number;
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    return static_cast<std::uint32_t>(value.number);  // range checked when matched
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return value.signed_number;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return static_cast<std::int32_t>(value.signed_number);  // range checked when matched
  } else if constexpr (std::is_same_v<T, double>) {
    return decimal_value(value.text);
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(value.number);  // the choice's place
  } else {
    static_assert(std::is_same_v<T, std::string_view>);
    return value.text;
  }
}

// What `held`, the values matching kept under an argument, reads as through a handle giving `R`.
template <class R>
R read(const Held& held) {
  if constexpr (is_vector<R>) {
    R out;
    held.for_each([&](const HeldValue& value) { out.push_back(read_one<typename R::value_type>(value)); });
    return out;
  } else if constexpr (is_optional<R>) {
    if (const HeldValue* value = held.front()) return read_one<typename R::value_type>(*value);
    return std::nullopt;
  } else {
    // Matching gives a flag, a required and a defaulted argument a value, or fails.
    const HeldValue* value = held.front();
    if (!value) throw AccessMismatch("`" + std::string(held.id) + "` holds no value");
    return read_one<R>(*value);
  }
}

}  // namespace detail

class ParseResult;
class ArgMatches;

/// The values held under one identifier, in command-line order, each read as `T`.
template <class T>
class Values {
 public:
  class iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    T operator*() const noexcept { return detail::read_one<T>(*cur_); }
    iterator& operator++() noexcept {
      ++cur_;
      skip();
      return *this;
    }
    iterator operator++(int) noexcept {
      auto old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& other) const noexcept { return cur_ == other.cur_; }

   private:
    friend class Values;
    iterator(const detail::HeldValue* cur, const detail::HeldValue* end, std::uint16_t arg)
        : cur_(cur), end_(end), arg_(arg) {
      skip();
    }
    void skip() noexcept {
      while (cur_ != end_ && cur_->arg != arg_) ++cur_;
    }
    const detail::HeldValue* cur_ = nullptr;
    const detail::HeldValue* end_ = nullptr;
    std::uint16_t arg_ = 0;
  };

  Values() = default;

  [[nodiscard]] iterator begin() const noexcept { return {first_, last_, arg_}; }
  [[nodiscard]] iterator end() const noexcept { return {last_, last_, arg_}; }
  [[nodiscard]] std::size_t size() const noexcept { return count_; }
  [[nodiscard]] bool empty() const noexcept { return count_ == 0; }

 private:
  friend class ArgMatches;
  explicit Values(const detail::Held& held) : first_(held.first), last_(held.last), arg_(held.arg) {
    held.for_each([&](const detail::HeldValue&) { ++count_; });
    if (count_ == 0) first_ = last_ = nullptr;
  }
  const detail::HeldValue* first_ = nullptr;
  const detail::HeldValue* last_ = nullptr;
  std::uint16_t arg_ = 0;
  std::size_t count_ = 0;
};

/// The texts held under one identifier.
using TextValues = Values<std::string_view>;

namespace detail {

// What `ArgMatches::take` gives for a handle reading as `R`: a list as its values, anything else as
// an optional, none when nothing is held.
template <class R>
struct Taken {
  using type = std::optional<R>;
};
template <class T>
struct Taken<std::optional<T>> {
  using type = std::optional<T>;
};
template <class T>
struct Taken<std::vector<T>> {
  using type = Values<T>;
};

}  // namespace detail

struct SubcommandMatch;

/// One command of the matched path; a handle into its `ParseResult`.
class ArgMatches {
 public:
  /// The command's definition.
  [[nodiscard]] const Command& command() const noexcept;

  /// The first text held under `id`, taken out; none when nothing is held.
  [[nodiscard]] std::optional<std::string_view> take_text(std::string_view id);
  /// The path held under `id`, as typed, taken out.
  [[nodiscard]] std::optional<std::string_view> take_path(std::string_view id);
  /// The boolean held under `id` (flags always hold one), taken out.
  [[nodiscard]] std::optional<bool> take_bool(std::string_view id);
  /// The unsigned 64-bit number held under `id`, taken out.
  [[nodiscard]] std::optional<std::uint64_t> take_u64(std::string_view id);
  /// The unsigned 32-bit number held under `id`, taken out.
  [[nodiscard]] std::optional<std::uint32_t> take_u32(std::string_view id);
  /// The signed 64-bit number held under `id`, taken out.
  [[nodiscard]] std::optional<std::int64_t> take_i64(std::string_view id);
  /// The signed 32-bit number held under `id`, taken out.
  [[nodiscard]] std::optional<std::int32_t> take_i32(std::string_view id);
  /// The decimal number held under `id`, taken out.
  [[nodiscard]] std::optional<double> take_f64(std::string_view id);
  /// The place among its argument's `choices` of the choice held under `id`, taken out.
  [[nodiscard]] std::optional<std::size_t> take_choice(std::string_view id);
  /// Every text held under `id`, in command-line order, taken out; empty when none.
  [[nodiscard]] TextValues take_texts(std::string_view id);

  /// The value of `form`'s argument, taken out as the `take_*` readers take it, found by the form's
  /// identifier and read under its type: a handle reads the argument of that identifier in any tree
  /// that gives it that type. A list comes as its values, anything else as an optional, none when
  /// nothing is held (even where the form's own definition would always hold one).
  template <class R>
  [[nodiscard]] typename detail::Taken<R>::type take(const TypedArg<R>& form) {
    const detail::Held held = take_all(form.arg());
    if constexpr (detail::is_vector<R>) {
      return Values<typename R::value_type>(held);
    } else if constexpr (detail::is_optional<R>) {
      return detail::read<R>(held);
    } else {
      return detail::read<std::optional<R>>(held);
    }
  }

  /// The value of `form`'s argument, as its form (forms.h) gives it. It reads what matching
  /// found, whatever `take_*` took, and takes nothing: every call gives the same. Throws
  /// AccessMismatch when this command has no argument equal to the form's.
  template <class R>
  [[nodiscard]] R get(const TypedArg<R>& form) const {
    return detail::read<R>(held(alike(form.arg())));
  }

  /// Where the value under `id` came from; none when nothing is held. Does not take it.
  [[nodiscard]] std::optional<ValueSource> source(std::string_view id) const;
  /// Where the value of `form`'s argument came from (the first one, for a list); none when it has
  /// none. Like `get`, it sees what matching found, whatever `take_*` took.
  template <class R>
  [[nodiscard]] std::optional<ValueSource> source(const TypedArg<R>& form) const {
    if (const detail::HeldValue* value = held(alike(form.arg())).front()) return value->source;
    return std::nullopt;
  }

  /// The name of the matched subcommand, without taking it; none when there is none.
  [[nodiscard]] std::optional<std::string_view> subcommand_name() const noexcept;
  /// The matched subcommand, taken out; none when there is none or it was taken.
  [[nodiscard]] std::optional<SubcommandMatch> take_subcommand();

  /// A program's own failure about this command, after matching: `message` with this command's usage
  /// line under the program's name, as a failure of the input (kind `program_check`, status 2).
  [[nodiscard]] ParseError error(std::string message) const;
  /// A program's own refusal of the value of `form`'s argument, after matching, worded as matching's
  /// refusals are: "invalid value '07' for '--to <ID>': REASON", the word quoted as it was typed (the
  /// first, for a list), the variable named when it came from one, with this command's usage line
  /// (kind `invalid_value`, status 2). Throws AccessMismatch as `get` does.
  template <class R>
  [[nodiscard]] ParseError invalid(const TypedArg<R>& form, std::string_view reason) const {
    return invalid_value(alike(form.arg()), reason);
  }
  /// The same for the argument `id`, as the `take_*` readers name it.
  [[nodiscard]] ParseError invalid(std::string_view id, std::string_view reason) const;

 private:
  friend class ParseResult;
  ArgMatches(ParseResult& result, std::size_t level) : result_(&result), level_(level) {}

  // An argument this command reads: one of its own, or a global one of a command above it.
  struct Defined {
    const Arg* arg = nullptr;
    std::uint16_t slot = 0;
    std::uint32_t first_value = 0;  // where its values may be: [first_value, end_value)
    std::uint32_t end_value = 0;
  };
  /// The argument `id` as this command reads it; an undefined one is an access mismatch.
  Defined defined(std::string_view id) const;
  Defined typed(std::string_view id, ValueType type, const char* access) const;
  /// The values of the argument `handle` reads, by its identifier and under its type, each taken.
  detail::Held take_all(const Arg& handle);
  /// Every value of `arg` not yet taken, taken; the first is the one a single reader gives.
  detail::Held take_values(const Defined& arg, std::string_view id);
  /// The first value under `id`, taken out, read as `T` as `get` reads it.
  template <class T>
  std::optional<T> take_as(std::string_view id, ValueType type, const char* access);
  /// The argument `handle` reads, which must read alike: the same id, type and shape of value.
  Defined alike(const Arg& handle) const;
  /// The values `arg` may hold, taken or not.
  detail::Held held(const Defined& arg) const;
  ParseError invalid_value(const Defined& arg, std::string_view reason) const;
  /// `error` with this command's usage line, and the commands above it whose globals it takes.
  ParseError attached(ParseError error) const;

  ParseResult* result_;
  std::size_t level_;
};

/// A matched subcommand: its own name (never an alias), its matches, and its definition, by which a
/// program dispatches without comparing names.
struct SubcommandMatch {
  std::string_view name;
  ArgMatches matches;
  const Command* command = nullptr;  ///< the element of the parent's `subcommands`, even when an alias was typed
  std::size_t index = 0;             ///< its position in the parent's `subcommands`

  /// Whether the match is `definition`, the very element of the tree; a copy of it never is.
  [[nodiscard]] bool is(const Command& definition) const noexcept { return command == &definition; }
};

/// An unknown subcommand that names a program found on PATH (external.h).
struct ExternalSubcommand {
  std::string_view name;                   ///< as typed
  std::string program;                     ///< the file found, "/usr/bin/pkg-foo"
  std::span<const std::string_view> args;  ///< the words after the name, as typed
};

/// Everything matching found; movable, owns no texts.
class ParseResult {
 public:
  ParseResult() = default;
  /// The root command's matches.
  [[nodiscard]] ArgMatches root() noexcept { return {*this, 0}; }
  /// One line for each deprecated name given (`Deprecation`), once each, in the order first given:
  /// "'--colour' is deprecated; use '--color' instead". `cmdline::warn` (finish.h) writes them.
  [[nodiscard]] std::vector<std::string> warnings() const;
  /// The unknown subcommand that names a program of its own (external.h), where one was typed; null otherwise.
  [[nodiscard]] const ExternalSubcommand* external() const noexcept { return external_ ? &*external_ : nullptr; }

 private:
  friend class ArgMatches;
  friend class Matcher;
  friend class internal::MatchState;
  friend class internal::Validator;
  // The program name and command names down to `level`, e.g. "tool remote add".
  std::string path(std::size_t level) const;

  std::string_view program_;  // item 0's last component, or the root's name
  detail::SmallVector<detail::Level, 4> levels_;
  detail::SmallVector<detail::HeldValue, 24> values_;
  std::vector<const Deprecation*> deprecated_;  // point into the tree
  std::optional<ExternalSubcommand> external_;
};

}  // namespace cmdline
