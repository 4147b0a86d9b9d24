// How a value's text converts under its argument's type. One rule for the
// words matched and for the defaults checked (check.h), constexpr so that a
// tree's defaults can be checked where the tree is defined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "ivrel/cmdline/definition.h"

namespace cmdline::detail {

/// Why a text does not convert; its wording for a person is the parser's.
enum class ConversionFault : std::uint8_t {
  none,
  empty,         ///< a number from an empty text
  no_digits,     ///< a lone sign
  not_decimal,   ///< anything but decimal digits after an optional sign
  too_large,     ///< more than the type holds
  not_boolean,   ///< neither "true" nor "false"
  too_small,     ///< less than the type holds
  not_a_number,  ///< not a decimal number such as "0.75" or "-2.5e3"
  not_finite,    ///< a decimal number beyond what a double holds
  not_a_choice,  ///< none of the argument's choices
  out_of_range,  ///< a number outside the argument's range
  not_utf8,      ///< a value from the environment that is not valid UTF-8; words typed are refused before
};

struct Converted {
  bool flag = false;                ///< for ValueType::boolean
  std::uint64_t number = 0;         ///< for ValueType::u64 and ValueType::u32; a choice's place
  std::int64_t signed_number = 0;   ///< for ValueType::i64 and ValueType::i32
};

/// The largest number `type` holds; 0 for the types that hold no integer.
[[nodiscard]] constexpr std::uint64_t largest(ValueType type) noexcept {
  switch (type) {
    case ValueType::u64: return std::numeric_limits<std::uint64_t>::max();
    case ValueType::u32: return std::numeric_limits<std::uint32_t>::max();
    case ValueType::i64: return std::numeric_limits<std::int64_t>::max();
    case ValueType::i32: return std::numeric_limits<std::int32_t>::max();
    case ValueType::text:
    case ValueType::boolean:
    case ValueType::path:
    case ValueType::f64:
    case ValueType::choice: break;
  }
  return 0;
}

/// The smallest number a signed `type` holds; 0 for the others.
[[nodiscard]] constexpr std::int64_t smallest(ValueType type) noexcept {
  switch (type) {
    case ValueType::i64: return std::numeric_limits<std::int64_t>::min();
    case ValueType::i32: return std::numeric_limits<std::int32_t>::min();
    default: return 0;
  }
}

/// Whether `type` is one of the integer kinds.
[[nodiscard]] constexpr bool is_integer(ValueType type) noexcept { return largest(type) != 0; }

/// Whether a range may bound `type`: an integer or a decimal.
[[nodiscard]] constexpr bool is_number(ValueType type) noexcept {
  return is_integer(type) || type == ValueType::f64;
}

/// `n` in decimal digits, "-" first when negative.
struct IntegerText {
  char digits[20]{};  // "-9223372036854775808"
  std::size_t size = 0;
  [[nodiscard]] constexpr std::string_view view() const noexcept { return {digits, size}; }
};

[[nodiscard]] constexpr IntegerText integer_text(std::int64_t n) noexcept {
  IntegerText out;
  // The magnitude unsigned, so that the least value has one too.
  std::uint64_t magnitude = n < 0 ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
  char reversed[20]{};
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (n < 0) out.digits[out.size++] = '-';
  while (count > 0) out.digits[out.size++] = reversed[--count];
  return out;
}

/// A decimal number's sign, significant digits and magnitude, read from its text.
struct DecimalParts {
  bool negative = false;
  std::string_view mantissa{};  ///< the digits, with any '.', without sign or exponent
  std::size_t first = std::string_view::npos;  ///< the first significant digit's place; npos for zero
  std::size_t last = 0;                        ///< the last digit that is not 0
  std::int64_t exponent = 0;  ///< the power of ten of the first significant digit
};

[[nodiscard]] constexpr DecimalParts decimal_parts(std::string_view text) noexcept {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  DecimalParts parts;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) parts.negative = text[at++] == '-';
  const std::size_t start = at;
  while (at < text.size() && (digit(text[at]) || text[at] == '.')) ++at;
  parts.mantissa = text.substr(start, at - start);
  std::int64_t exponent = 0;
  bool exponent_negative = false;
  if (at < text.size()) {  // past the 'e'
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent_negative = text[at++] == '-';
    // Held as convert_decimal holds it: far beyond any finite double's either way.
    for (; at < text.size() && digit(text[at]); ++at) {
      if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
    }
  }
  std::size_t point = parts.mantissa.find('.');
  if (point == std::string_view::npos) point = parts.mantissa.size();
  for (std::size_t i = 0; i < parts.mantissa.size(); ++i) {
    if (parts.mantissa[i] == '.' || parts.mantissa[i] == '0') continue;
    if (parts.first == std::string_view::npos) parts.first = i;
    parts.last = i;
  }
  if (parts.first == std::string_view::npos) return parts;
  const auto first = static_cast<std::int64_t>(parts.first);
  const auto whole = static_cast<std::int64_t>(point);
  parts.exponent = (first < whole ? whole - first - 1 : whole - first) + (exponent_negative ? -exponent : exponent);
  return parts;
}

/// How two decimal numbers, each as `convert_decimal` accepts it, compare by their exact values, not
/// as doubles would round them: less than 0, 0 or more than 0, as a is less, equal or greater.
[[nodiscard]] constexpr int compare_decimals(std::string_view a, std::string_view b) noexcept {
  const DecimalParts x = decimal_parts(a);
  const DecimalParts y = decimal_parts(b);
  const auto sign = [](const DecimalParts& parts) {
    return parts.first == std::string_view::npos ? 0 : parts.negative ? -1 : 1;
  };
  if (sign(x) != sign(y)) return sign(x) < sign(y) ? -1 : 1;
  if (sign(x) == 0) return 0;
  int magnitude = 0;
  if (x.exponent != y.exponent) {
    magnitude = x.exponent < y.exponent ? -1 : 1;
  } else {
    // Digit by digit from the first significant one; the one whose digits go on is the greater.
    std::size_t i = x.first;
    std::size_t j = y.first;
    while (magnitude == 0) {
      if (i <= x.last && x.mantissa[i] == '.') ++i;
      if (j <= y.last && y.mantissa[j] == '.') ++j;
      const bool x_goes_on = i <= x.last;
      const bool y_goes_on = j <= y.last;
      if (!x_goes_on || !y_goes_on) {
        magnitude = x_goes_on ? 1 : y_goes_on ? -1 : 0;
        break;
      }
      if (x.mantissa[i] != y.mantissa[j]) magnitude = x.mantissa[i] < y.mantissa[j] ? -1 : 1;
      ++i;
      ++j;
    }
  }
  return sign(x) * magnitude;
}

/// A bound of a decimal argument's range as a decimal number: the one written, or the integer's.
struct DecimalBound {
  IntegerText integer;
  std::string_view written;
  [[nodiscard]] constexpr std::string_view view() const noexcept {
    return written.empty() ? integer.view() : written;
  }
};

[[nodiscard]] constexpr DecimalBound decimal_min(const Arg& arg) noexcept {
  return {integer_text(arg.range_min), arg.range_min_decimal};
}
[[nodiscard]] constexpr DecimalBound decimal_max(const Arg& arg) noexcept {
  return {integer_text(arg.range_max), arg.range_max_decimal};
}

/// Whether the possible value at `i` of `choices` has no name, or the name of an earlier one: either
/// could never be told apart from the others.
[[nodiscard]] constexpr bool is_unusable_choice(std::span<const Choice> choices, std::size_t i) noexcept {
  if (choices[i].name.empty()) return true;
  for (std::size_t j = 0; j < i; ++j) {
    if (choices[j].name == choices[i].name) return true;
  }
  return false;
}

/// Decimal digits with an optional leading '+', at most `max`.
[[nodiscard]] constexpr ConversionFault convert_unsigned(std::string_view text, std::uint64_t max,
                                                         std::uint64_t& out) noexcept {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return text.empty() ? ConversionFault::empty : ConversionFault::no_digits;
  // A stray character is named before an overflow, wherever it stands.
  for (const char ch : digits) {
    if (ch < '0' || ch > '9') return ConversionFault::not_decimal;
  }
  std::uint64_t value = 0;
  for (const char ch : digits) {
    const auto digit = static_cast<std::uint64_t>(ch - '0');
    if (value > (max - digit) / 10) return ConversionFault::too_large;
    value = value * 10 + digit;
  }
  out = value;
  return ConversionFault::none;
}

/// Decimal digits with an optional leading '+' or '-', within [min, max].
[[nodiscard]] constexpr ConversionFault convert_signed(std::string_view text, std::int64_t min, std::int64_t max,
                                                       std::int64_t& out) noexcept {
  const bool negative = text.starts_with('-');
  const std::string_view magnitude_text = negative ? text.substr(1) : text;
  if (negative && magnitude_text.starts_with('+')) return ConversionFault::not_decimal;
  // The magnitude's bound: -min is one more than max, so it is reckoned without overflow.
  const std::uint64_t bound =
      negative ? static_cast<std::uint64_t>(-(min + 1)) + 1 : static_cast<std::uint64_t>(max);
  std::uint64_t magnitude = 0;
  if (const ConversionFault fault = convert_unsigned(magnitude_text, bound, magnitude);
      fault != ConversionFault::none) {
    if (fault == ConversionFault::too_large && negative) return ConversionFault::too_small;
    if (fault == ConversionFault::empty && negative) return ConversionFault::no_digits;
    return fault;
  }
  out = negative ? (magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1)
                 : static_cast<std::int64_t>(magnitude);
  return ConversionFault::none;
}

// 2^1024 - 2^970, halfway between the largest double and the next power of two: the least decimal
// number that rounds to infinity (ties go to the even significand, which is infinity's). All 309 digits.
inline constexpr std::string_view kLeastInfiniteDecimal =
    "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096"
    "330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730"
    "270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497"
    "792";

/// A finite decimal number as C writes one, "0.75", "-2.5e3", ".5", "10.", the same in every
/// locale; no "inf", "nan", hexadecimal or digit separators. Only whether it converts: its value is
/// read when a program asks for it (`decimal_value`, matches.h), so that a program that reads no
/// decimal number carries no reader of one.
[[nodiscard]] constexpr ConversionFault convert_decimal(std::string_view text) noexcept {
  if (text.empty()) return ConversionFault::empty;
  std::size_t at = 0;
  if (text[0] == '+' || text[0] == '-') ++at;
  const std::size_t start = at;
  // The decimal exponent of the first significant digit, for numbers too large or too small to hold.
  std::int64_t magnitude = 0;
  bool significant = false;
  std::size_t digits = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
    if (significant) ++magnitude;
    significant = significant || text[at] != '0';
  }
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
      if (!significant) --magnitude;
      significant = significant || text[at] != '0';
    }
  }
  if (digits == 0) return at == text.size() && at == start ? ConversionFault::no_digits : ConversionFault::not_a_number;
  const std::string_view mantissa = text.substr(start, at - start);
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    const bool exponent_negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (at == text.size()) return ConversionFault::not_a_number;
    std::int64_t exponent = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
    }
    magnitude += exponent_negative ? -exponent : exponent;
  }
  if (at != text.size()) return ConversionFault::not_a_number;
  // Too small to hold reads as zero; too large is refused, exactly where rounding would give infinity.
  if (!significant || magnitude < std::numeric_limits<double>::max_exponent10) return ConversionFault::none;
  if (magnitude > std::numeric_limits<double>::max_exponent10) return ConversionFault::not_finite;
  std::size_t compared = 0;
  for (const char ch : mantissa) {
    if (ch == '.' || (compared == 0 && ch == '0')) continue;
    if (compared == kLeastInfiniteDecimal.size()) return ConversionFault::not_finite;
    if (ch != kLeastInfiniteDecimal[compared]) {
      return ch > kLeastInfiniteDecimal[compared] ? ConversionFault::not_finite : ConversionFault::none;
    }
    ++compared;
  }
  // Equal digits as far as they go: the least one's last digit is not 0, so a shorter number is less.
  return compared == kLeastInfiniteDecimal.size() ? ConversionFault::not_finite : ConversionFault::none;
}

/// Converts `text` under `arg`'s type, within its range and choices; text and paths always convert.
[[nodiscard]] constexpr ConversionFault convert(const Arg& arg, std::string_view text, Converted& out) noexcept {
  const ValueType type = arg.value_type();
  ConversionFault fault = ConversionFault::none;
  switch (type) {
    case ValueType::text:
    case ValueType::path: return ConversionFault::none;
    case ValueType::boolean:
      if (text != "true" && text != "false") return ConversionFault::not_boolean;
      out.flag = text == "true";
      return ConversionFault::none;
    case ValueType::u64:
    case ValueType::u32:
      fault = convert_unsigned(text, largest(type), out.number);
      if (fault == ConversionFault::none && arg.has_range &&
          (arg.range_max < 0 || out.number > static_cast<std::uint64_t>(arg.range_max) ||
           (arg.range_min > 0 && out.number < static_cast<std::uint64_t>(arg.range_min)))) {
        return ConversionFault::out_of_range;
      }
      return fault;
    case ValueType::i64:
    case ValueType::i32:
      fault = convert_signed(text, smallest(type), static_cast<std::int64_t>(largest(type)), out.signed_number);
      if (fault == ConversionFault::none && arg.has_range &&
          (out.signed_number < arg.range_min || out.signed_number > arg.range_max)) {
        return ConversionFault::out_of_range;
      }
      return fault;
    case ValueType::f64:
      fault = convert_decimal(text);
      if (fault == ConversionFault::none && arg.has_range &&
          (compare_decimals(text, decimal_min(arg).view()) < 0 ||
           compare_decimals(text, decimal_max(arg).view()) > 0)) {
        return ConversionFault::out_of_range;
      }
      return fault;
    case ValueType::choice:
      for (std::size_t i = 0; i < arg.choices.size(); ++i) {
        if (arg.choices[i].name == text) {
          out.number = i;
          return ConversionFault::none;
        }
      }
      return ConversionFault::not_a_choice;
  }
  return ConversionFault::none;
}

}  // namespace cmdline::detail
