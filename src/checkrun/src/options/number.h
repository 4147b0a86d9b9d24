#pragma once

#include <cstdint>
#include <string_view>

#include "common/result.h"

namespace checkrun::detail {

/// Decimal digits with an optional leading "+", as option values and settings are written; the reason names
/// what is wrong ("empty value", "invalid digit 'x'", "number too large").
Result<std::uint64_t> parse_unsigned(std::string_view text);

}  // namespace checkrun::detail
