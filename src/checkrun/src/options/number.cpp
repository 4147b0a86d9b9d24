#include "options/number.h"

#include <limits>
#include <string>

namespace checkrun::detail {

Result<std::uint64_t> parse_unsigned(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return Error{"empty value"};
  }
  std::uint64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      // Only a visible ASCII character is shown: a lone byte of a longer one would be garbage.
      return Error{c > ' ' && c < '\x7f' ? "invalid digit '" + std::string{c} + "'" : "invalid digit"};
    }
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return Error{"number too large"};
    }
    number = number * 10 + digit;
  }
  return number;
}

}  // namespace checkrun::detail
