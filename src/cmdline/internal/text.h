// Small text utilities shared by matching and wording.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cmdline::internal {

/// True when `text` is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

/// Why a text is not an unsigned number of at most `max`; none when it is one.
struct NumberError {
  std::string reason;
};

/// Decimal digits with an optional leading '+', at most `max`.
[[nodiscard]] bool parse_unsigned(std::string_view text, std::uint64_t max, std::uint64_t& out,
                                  std::string* reason);

/// Appends `word` for a message, control characters escaped so that a
/// terminal never interprets them.
void append_shown(std::string& out, std::string_view word);

}  // namespace cmdline::internal
