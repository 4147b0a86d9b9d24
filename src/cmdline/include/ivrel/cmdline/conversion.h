// How a value's text converts under its type. One rule for the words matched
// and for the defaults checked (check.h), constexpr so that a tree's defaults
// can be checked where the tree is defined.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "ivrel/cmdline/definition.h"

namespace cmdline::detail {

/// Why a text does not convert; its wording for a person is the parser's.
enum class ConversionFault : std::uint8_t {
  none,
  empty,        ///< a number from an empty text
  no_digits,    ///< a lone '+'
  not_decimal,  ///< anything but decimal digits after an optional '+'
  too_large,    ///< more than the type holds
  not_boolean,  ///< neither "true" nor "false"
};

struct Converted {
  bool flag = false;         ///< for ValueType::boolean
  std::uint64_t number = 0;  ///< for ValueType::u64 and ValueType::u32
};

/// The largest number `type` holds; 0 for the types that hold no number.
[[nodiscard]] constexpr std::uint64_t largest(ValueType type) noexcept {
  switch (type) {
    case ValueType::u64: return std::numeric_limits<std::uint64_t>::max();
    case ValueType::u32: return std::numeric_limits<std::uint32_t>::max();
    case ValueType::text:
    case ValueType::boolean:
    case ValueType::path: break;
  }
  return 0;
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

/// Converts `text` under `type`; text and paths always convert.
[[nodiscard]] constexpr ConversionFault convert(ValueType type, std::string_view text,
                                                Converted& out) noexcept {
  switch (type) {
    case ValueType::text:
    case ValueType::path: break;
    case ValueType::boolean:
      if (text != "true" && text != "false") return ConversionFault::not_boolean;
      out.flag = text == "true";
      break;
    case ValueType::u64:
    case ValueType::u32: return convert_unsigned(text, largest(type), out.number);
  }
  return ConversionFault::none;
}

}  // namespace cmdline::detail
