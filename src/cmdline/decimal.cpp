// Reading decimal numbers, apart from the rest of the library (and from its
// batches of files): the C++ library's reader of floating-point numbers links
// the maths library into a program, which costs every start of a program that
// never reads one.
#include <charconv>
#include <system_error>

#include "ivrel/cmdline/matches.h"

namespace cmdline {

double detail::decimal_value(std::string_view text) noexcept {
  // from_chars takes no '+'; it reads the rest in the "C" locale whatever the program's.
  if (text.starts_with('+')) text.remove_prefix(1);
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
  // Matching refused what would not be finite: out of range is too small, which is zero.
  if (read.ec == std::errc::result_out_of_range) return text.starts_with('-') ? -0.0 : 0.0;
  return value;
}

std::optional<double> ArgMatches::take_f64(std::string_view id) {
  if (const detail::HeldValue* value = take_values(typed(id, ValueType::f64, "take_f64"), id).first) {
    return detail::decimal_value(value->text);
  }
  return std::nullopt;
}

}  // namespace cmdline
