// Numbers as the command line writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cmdline::internal {

/// Decimal digits with an optional leading '+', at most `max`.
[[nodiscard]] bool parse_unsigned(std::string_view text, std::uint64_t max, std::uint64_t& out,
                                  std::string* reason);

}  // namespace cmdline::internal
