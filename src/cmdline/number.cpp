/*
 * Reads a decimal text with an optional leading plus as an unsigned 64-bit number up to `max`,
 * setting `out` only on success and `reason`, which may be null, only on refusal.
 */
#include "internal/number.h"

#include <charconv>

namespace cmdline::internal {

bool parse_unsigned(std::string_view text, std::uint64_t max, std::uint64_t& out,
                    std::string* reason) {
  auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return fail(text.empty() ? "an empty text is not a number" : "no digits");
  std::uint64_t value = 0;
  for (const char ch : digits) {
    if (ch < '0' || ch > '9') return fail("only decimal digits are allowed");
  }
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // 99999999999999999999 overflows and leaves `value` at 0, so the error code catches it where the
  // comparison could not.
  if (ec == std::errc::result_out_of_range || value > max) {
    return fail("the number is larger than " + std::to_string(max));
  }
  if (ec != std::errc{} || ptr != digits.data() + digits.size()) return fail("not a number");
  out = value;
  return true;
}

}  // namespace cmdline::internal
