#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace checkrun::detail {

/// `took` in seconds.
[[nodiscard]] double in_seconds(std::chrono::nanoseconds took);

/// Seconds without exponent, with `decimals` digits after the point, or without it with every digit needed to
/// read back the same number (0.000012345). Whatever the C locale says.
[[nodiscard]] std::string seconds_text(double seconds, std::optional<int> decimals = std::nullopt);

/// "<0.123s>": seconds rounded to milliseconds, as a time report shows them.
[[nodiscard]] std::string time_label(std::chrono::nanoseconds took);

}  // namespace checkrun::detail
