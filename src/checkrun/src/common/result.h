#pragma once

#include <string>
#include <utility>
#include <variant>

namespace checkrun::detail {

/// Why an operation produced no value; the text is shown to the user after "error: ".
struct Error {
  std::string reason;
};

/// A value or the Error explaining its absence.
template <class T>
class Result {
 public:
  /// A success.
  Result(T value) : state_{std::in_place_index<0>, std::move(value)} {}
  /// A failure.
  Result(Error error) : state_{std::in_place_index<1>, std::move(error)} {}

  /// True when a value is held.
  [[nodiscard]] bool ok() const noexcept { return state_.index() == 0; }
  /// The value; only when ok().
  [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
  /// The value, moved out; only when ok().
  [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }
  /// The failure; only when !ok().
  [[nodiscard]] const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

}  // namespace checkrun::detail
