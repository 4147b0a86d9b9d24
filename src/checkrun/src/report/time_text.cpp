#include "report/time_text.h"

#include <array>
#include <charconv>

namespace checkrun::detail {

// Whole seconds and the nanoseconds apart, as the readers of these reports compute a duration's seconds.
double in_seconds(std::chrono::nanoseconds took) {
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(took);
  return static_cast<double>(whole.count()) + static_cast<double>((took - whole).count()) / 1e9;
}

// to_chars, not printf: a check may have changed the C locale's decimal separator. `fixed` without a precision is
// the shortest form that reads back the same.
std::string seconds_text(double seconds, std::optional<int> decimals) {
  std::array<char, 64> buffer{};
  char* const end = buffer.data() + buffer.size();
  const auto written = decimals ? std::to_chars(buffer.data(), end, seconds, std::chars_format::fixed, *decimals)
                                : std::to_chars(buffer.data(), end, seconds, std::chars_format::fixed);
  return std::string{buffer.data(), written.ptr};
}

std::string time_label(std::chrono::nanoseconds took) { return "<" + seconds_text(in_seconds(took), 3) + "s>"; }

}  // namespace checkrun::detail
