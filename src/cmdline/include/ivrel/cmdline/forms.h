// The usual forms of argument, each as a typed handle: a constant that holds
// the argument's definition and carries in its C++ type what reading it gives.
//
//   using cmdline::ValueType;
//   constexpr auto kPin = cmdline::flag("pin").help("Keeps the note at the top");
//   constexpr auto kLimit = cmdline::option<ValueType::u32>("limit", "N").short_name('n');
//   constexpr auto kFrom = cmdline::positional("from", "FROM", 1);
//   constexpr cmdline::Arg kArgs[] = {kPin, kLimit, kFrom};
//   ...
//   bool pin = matches.get(kPin);
//   std::optional<std::uint32_t> limit = matches.get(kLimit);
//
// A form sets every field its kind needs, so that a flag is boolean, a
// repeatable option appends and a trailing list is a multiple, trailing,
// appending positional. What `ArgMatches::get` gives for each:
//
//   flag(name)                                    bool
//   counted_flag(name)                            std::uint64_t
//   option<V>(name, VALUE), positional<V>(id, VALUE, index)
//                                                 std::optional<T>
//     .required() or .default_value("text")       T
//   repeated_option<V>(name, VALUE), positional_list<V>(id, VALUE, index),
//   trailing_list<V>(id, VALUE, index),
//   passed_on_list<V>(id, VALUE, index)           std::vector<T>
//
// T follows V: std::string_view for text and path (views into the argument
// vector), std::uint64_t, std::uint32_t, std::int64_t, std::int32_t, double,
// bool. An option's id is its name; `.long_name` spells it otherwise on the
// command line. `.range(min, max)` bounds an integer or a decimal, whose
// bounds may also be written as text, `.range("0.5", "1.5")`.
//
// A value from a fixed set is read as the program's own enumeration: the
// choice at place i is the enumerator of value i.
//
//   enum class Color { auto_, always, never };
//   constexpr cmdline::Choice kColors[] = {{"auto"}, {"always", "Even into a pipe"}, {"never"}};
//   constexpr auto kColor = cmdline::option<Color>("color", "WHEN", kColors).default_value("auto");
//   Color color = matches.get(kColor);
//
// The handle is the argument's only name in the program, so a misspelt one
// and a read into a type the handle does not give fail to compile. Which
// command declared the handle is known at run time only: `get` throws
// AccessMismatch when the command read has no argument equal to the handle's.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ivrel/cmdline/conversion.h"
#include "ivrel/cmdline/definition.h"

namespace cmdline {

template <class R>
class TypedArg;

namespace detail {

template <ValueType V>
struct Read {
  using type = std::string_view;  // text and path
};
template <>
struct Read<ValueType::boolean> {
  using type = bool;
};
template <>
struct Read<ValueType::u64> {
  using type = std::uint64_t;
};
template <>
struct Read<ValueType::u32> {
  using type = std::uint32_t;
};
template <>
struct Read<ValueType::i64> {
  using type = std::int64_t;
};
template <>
struct Read<ValueType::i32> {
  using type = std::int32_t;
};
template <>
struct Read<ValueType::f64> {
  using type = double;
};

template <class R>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

template <class R>
inline constexpr bool is_vector = false;
template <class T>
inline constexpr bool is_vector<std::vector<T>> = true;

// The forms' way to a handle's private constructor.
struct MakeTyped {
  template <class R>
  static constexpr TypedArg<R> make(const Arg& arg) noexcept {
    return TypedArg<R>(arg);
  }
};

// Refused where the handle is defined, so that the compiler's message shows which one: help
// would otherwise show "<>".
constexpr void require_value_name(std::string_view value_name) {
  if (value_name.empty()) throw std::logic_error("an argument that takes a value needs a value name");
}

// A default that does not convert under the argument's type, range and choices, refused where the
// handle is defined.
constexpr void require_convertible_default(const Arg& arg) {
  Converted converted;
  if (arg.has_default && convert(arg, arg.default_value, converted) != ConversionFault::none) {
    throw std::logic_error("a default that does not convert under the argument's type");
  }
}

constexpr void require_choices(std::span<const Choice> choices) {
  if (choices.empty()) throw std::logic_error("a choice needs one possible value at least");
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (is_unusable_choice(choices, i)) throw std::logic_error("a possible value without a name, or named twice");
  }
}

}  // namespace detail

/// An argument's definition whose reading gives `R`. Made by the forms below and changed only
/// in what does not change `R`, or into a handle of another `R` where the form says so.
template <class R>
class TypedArg {
 public:
  /// The definition, for a command's `args`.
  [[nodiscard]] constexpr const Arg& arg() const noexcept { return arg_; }
  constexpr operator const Arg&() const noexcept { return arg_; }  // NOLINT: a handle is its Arg

  [[nodiscard]] constexpr TypedArg help(std::string_view text) const noexcept {
    TypedArg out = *this;
    out.arg_.help = text;
    return out;
  }
  [[nodiscard]] constexpr TypedArg value_name(std::string_view name) const {
    detail::require_value_name(name);
    TypedArg out = *this;
    out.arg_.value_name = name;
    return out;
  }
  /// Options only: a positional has no names on the command line.
  [[nodiscard]] constexpr TypedArg short_name(char name) const {
    if (arg_.is_positional()) throw std::logic_error("a positional takes no short name");
    TypedArg out = *this;
    out.arg_.short_name = name;
    return out;
  }
  /// Options only: the name after "--" when it is not the id.
  [[nodiscard]] constexpr TypedArg long_name(std::string_view name) const {
    if (arg_.is_positional()) throw std::logic_error("a positional takes no long name");
    TypedArg out = *this;
    out.arg_.long_name = name;
    return out;
  }

  /// May not be given with any of the arguments `ids` names, either way round: "the argument
  /// '--yes' cannot be used with '--interactive'".
  [[nodiscard]] constexpr TypedArg conflicts_with(std::span<const std::string_view> ids) const noexcept {
    TypedArg out = *this;
    out.arg_.conflicts_with = ids;
    return out;
  }
  /// Needs every argument `ids` names on the command line whenever it is given itself.
  [[nodiscard]] constexpr TypedArg needs(std::span<const std::string_view> ids) const noexcept {
    TypedArg out = *this;
    out.arg_.needs = ids;
    return out;
  }

  /// Options only: also accepted after any subcommand of its command, read from any of their
  /// matches, and listed in each of their help texts.
  [[nodiscard]] constexpr TypedArg global() const {
    if (arg_.is_positional()) throw std::logic_error("a positional cannot be global");
    TypedArg out = *this;
    out.arg_.global = true;
    return out;
  }
  /// A flag only: `--no-NAME` is accepted too and gives false, so that a script can turn off what a
  /// default or an earlier word turned on; the last of the two given wins, and help shows "--[no-]NAME".
  [[nodiscard]] constexpr TypedArg negatable() const {
    if (!arg_.is_flag() || arg_.long_name.empty()) throw std::logic_error("only a flag with a long name is negatable");
    TypedArg out = *this;
    out.arg_.negatable = true;
    return out;
  }
  /// A value only: what it names, so that each shell completes it by its own means (`ValueHint`).
  [[nodiscard]] constexpr TypedArg hint(ValueHint names) const {
    if (!arg_.takes_value()) throw std::logic_error("only an argument that takes a value has a value hint");
    TypedArg out = *this;
    out.arg_.hint = names;
    return out;
  }
  /// A value only: completed by `completer` when the shell asks, at run time (run_time_completion.h).
  [[nodiscard]] constexpr TypedArg complete_with(Completer completer) const {
    if (!arg_.takes_value() || completer == nullptr) {
      throw std::logic_error("only an argument that takes a value is completed, by a function");
    }
    TypedArg out = *this;
    out.arg_.complete = completer;
    return out;
  }
  /// Takes its value from the environment variable `name` when the command line gives none, before
  /// any default. `hide_value` keeps the variable's value out of help, as for a secret.
  [[nodiscard]] constexpr TypedArg env(std::string_view name, bool hide_value = false) const {
    if (name.empty()) throw std::logic_error("an environment variable needs a name");
    if (!arg_.takes_value()) throw std::logic_error("only an argument that takes a value reads one from the environment");
    TypedArg out = *this;
    out.arg_.env = name;
    out.arg_.hide_env_value = hide_value;
    return out;
  }

  /// Must be given: read without `optional`; a list needs one value at least.
  [[nodiscard]] constexpr auto required() const noexcept
    requires(detail::is_optional<R> || detail::is_vector<R>)
  {
    Arg arg = arg_;
    arg.required = true;
    if constexpr (detail::is_optional<R>) {
      return detail::MakeTyped::make<typename R::value_type>(arg);
    } else {
      return detail::MakeTyped::make<R>(arg);
    }
  }
  /// Stands for `text` when not given, converted as a given value would be (the definition
  /// check refuses one that does not convert): read without `optional`.
  [[nodiscard]] constexpr auto default_value(std::string_view text) const
    requires detail::is_optional<R>
  {
    Arg arg = arg_;
    arg.has_default = true;
    arg.default_value = text;
    detail::require_convertible_default(arg);
    return detail::MakeTyped::make<typename R::value_type>(arg);
  }
  /// Numbers only: a value outside [min, max] is refused, "0 is not in 1..=64", and help, manual pages
  /// and completions show the range.
  template <std::integral Min, std::integral Max>
  [[nodiscard]] constexpr TypedArg range(Min min, Max max) const {
    if (!std::in_range<std::int64_t>(min) || !std::in_range<std::int64_t>(max)) {
      throw std::logic_error("a range bound beyond what a 64-bit signed integer holds");
    }
    return bounded(static_cast<std::int64_t>(min), static_cast<std::int64_t>(max), {}, {});
  }
  /// Decimals only: bounds written as decimal numbers, `.range("0.5", "1.5")`, shown as written. A
  /// value is held against them exactly: "1.50000001" is not in 0.5..=1.5.
  [[nodiscard]] constexpr TypedArg range(std::string_view min, std::string_view max) const {
    if (arg_.value_type() != ValueType::f64) throw std::logic_error("bounds written as text bound a decimal");
    if (detail::convert_decimal(min) != detail::ConversionFault::none ||
        detail::convert_decimal(max) != detail::ConversionFault::none) {
      throw std::logic_error("a range bound that is no decimal number");
    }
    return bounded(0, 0, min, max);
  }
  /// A bound given as a double would be shown and held as rounded: write it as text instead.
  template <class Min, class Max>
    requires std::floating_point<Min> || std::floating_point<Max>
  TypedArg range(Min min, Max max) const = delete;

 private:
  friend struct detail::MakeTyped;

  constexpr explicit TypedArg(const Arg& arg) noexcept : arg_(arg) {}

  constexpr TypedArg bounded(std::int64_t min, std::int64_t max, std::string_view min_decimal,
                             std::string_view max_decimal) const {
    if (!detail::is_number(arg_.value_type())) throw std::logic_error("a range bounds a number");
    TypedArg out = *this;
    out.arg_.has_range = true;
    out.arg_.range_min = min;
    out.arg_.range_max = max;
    out.arg_.range_min_decimal = min_decimal;
    out.arg_.range_max_decimal = max_decimal;
    if (arg_.value_type() == ValueType::f64
            ? detail::compare_decimals(detail::decimal_min(out.arg_).view(), detail::decimal_max(out.arg_).view()) > 0
            : min > max) {
      throw std::logic_error("a range whose least value is above its greatest");
    }
    detail::require_convertible_default(out.arg_);
    return out;
  }

  Arg arg_;
};

/// `--name`: true when given, false when not.
[[nodiscard]] constexpr TypedArg<bool> flag(std::string_view name) noexcept {
  return detail::MakeTyped::make<bool>({.id = name, .long_name = name, .action = Action::set_true,
                                   .type = ValueType::boolean});
}

/// `--name`, any number of times: how many (`-vvv`, `-v -v -v` and `--name --name --name` give
/// 3), 0 when not given.
[[nodiscard]] constexpr TypedArg<std::uint64_t> counted_flag(std::string_view name) noexcept {
  return detail::MakeTyped::make<std::uint64_t>({.id = name, .long_name = name, .action = Action::count,
                                                 .type = ValueType::u64});
}

/// `--name <VALUE>`, at most once: the value when given.
template <ValueType V = ValueType::text>
[[nodiscard]] constexpr auto option(std::string_view name, std::string_view value_name) {
  detail::require_value_name(value_name);
  return detail::MakeTyped::make<std::optional<typename detail::Read<V>::type>>(
      {.id = name, .value_name = value_name, .long_name = name, .type = V});
}

/// `--name <VALUE>`, any number of times: every value, in command-line order.
template <ValueType V = ValueType::text>
[[nodiscard]] constexpr auto repeated_option(std::string_view name,
                                             std::string_view value_name) {
  detail::require_value_name(value_name);
  return detail::MakeTyped::make<std::vector<typename detail::Read<V>::type>>(
      {.id = name, .value_name = value_name, .long_name = name, .action = Action::append,
       .type = V});
}

/// `[VALUE]` at `index` (from 1): the word there when given.
template <ValueType V = ValueType::text>
[[nodiscard]] constexpr auto positional(std::string_view id, std::string_view value_name,
                                        std::uint16_t index) {
  detail::require_value_name(value_name);
  return detail::MakeTyped::make<std::optional<typename detail::Read<V>::type>>(
      {.id = id, .value_name = value_name, .index = index, .type = V});
}

/// `--name <VALUE>`, at most once, VALUE one of `choices`: the value as the program's own
/// enumeration `E`, whose enumerator of value i is the choice at place i.
template <class E>
  requires std::is_enum_v<E>
[[nodiscard]] constexpr auto option(std::string_view name, std::string_view value_name,
                                    std::span<const Choice> choices) {
  detail::require_value_name(value_name);
  detail::require_choices(choices);
  return detail::MakeTyped::make<std::optional<E>>(
      {.id = name, .value_name = value_name, .long_name = name, .type = ValueType::choice, .choices = choices});
}

/// `--name <VALUE>`, any number of times, each VALUE one of `choices`: every value as `E`.
template <class E>
  requires std::is_enum_v<E>
[[nodiscard]] constexpr auto repeated_option(std::string_view name, std::string_view value_name,
                                             std::span<const Choice> choices) {
  detail::require_value_name(value_name);
  detail::require_choices(choices);
  return detail::MakeTyped::make<std::vector<E>>({.id = name, .value_name = value_name, .long_name = name,
                                                  .action = Action::append, .type = ValueType::choice,
                                                  .choices = choices});
}

/// `[VALUE]` at `index`, one of `choices`: the word there as `E` when given.
template <class E>
  requires std::is_enum_v<E>
[[nodiscard]] constexpr auto positional(std::string_view id, std::string_view value_name, std::uint16_t index,
                                        std::span<const Choice> choices) {
  detail::require_value_name(value_name);
  detail::require_choices(choices);
  return detail::MakeTyped::make<std::optional<E>>(
      {.id = id, .value_name = value_name, .index = index, .type = ValueType::choice, .choices = choices});
}

/// `[VALUE]...` from `index` on, the last position: every later positional word. Options are
/// still recognised between its values.
template <ValueType V = ValueType::text>
[[nodiscard]] constexpr auto positional_list(std::string_view id, std::string_view value_name,
                                             std::uint16_t index) {
  detail::require_value_name(value_name);
  return detail::MakeTyped::make<std::vector<typename detail::Read<V>::type>>(
      {.id = id, .value_name = value_name, .index = index, .action = Action::append,
       .multiple = true, .type = V});
}

/// `[VALUE]...` from `index` on, the last position: once it has a value, every later word,
/// options and "--" included, as for a command line handed on to another program.
template <ValueType V = ValueType::text>
[[nodiscard]] constexpr auto trailing_list(std::string_view id, std::string_view value_name,
                                           std::uint16_t index) {
  detail::require_value_name(value_name);
  return detail::MakeTyped::make<std::vector<typename detail::Read<V>::type>>(
      {.id = id, .value_name = value_name, .index = index, .action = Action::append,
       .multiple = true, .trailing = true, .type = V});
}

/// `[VALUE]...` from `index` on, the last position: once the positionals before it have their
/// values, every later word as it is, options and "--" included, for a command line handed on
/// to another program: with `<CMD>` at 1 and this at 2, `exec ls --help -la` gives CMD "ls" and
/// the list "--help", "-la", while `exec --help` still shows exec's help.
template <ValueType V = ValueType::text>
[[nodiscard]] constexpr auto passed_on_list(std::string_view id, std::string_view value_name,
                                            std::uint16_t index) {
  detail::require_value_name(value_name);
  return detail::MakeTyped::make<std::vector<typename detail::Read<V>::type>>(
      {.id = id, .value_name = value_name, .index = index, .action = Action::append, .multiple = true,
       .trailing = true, .passed_on = true, .type = V});
}

}  // namespace cmdline
