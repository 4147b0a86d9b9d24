// A value or a `ParseError`.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "ivrel/cmdline/error.h"

namespace cmdline {

/// Holds either a `T` or the `ParseError` that prevented it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(ParseError error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  [[nodiscard]] bool has_value() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return has_value(); }

  /// The value; only when `has_value()`.
  T& value() & noexcept { return *std::get_if<0>(&state_); }
  const T& value() const& noexcept { return *std::get_if<0>(&state_); }
  T&& value() && noexcept { return std::move(*std::get_if<0>(&state_)); }
  T* operator->() noexcept { return std::get_if<0>(&state_); }
  const T* operator->() const noexcept { return std::get_if<0>(&state_); }

  /// The error; only when `!has_value()`.
  ParseError& error() & noexcept { return *std::get_if<1>(&state_); }
  const ParseError& error() const& noexcept { return *std::get_if<1>(&state_); }
  ParseError&& error() && noexcept { return std::move(*std::get_if<1>(&state_)); }

 private:
  std::variant<T, ParseError> state_;
};

}  // namespace cmdline
