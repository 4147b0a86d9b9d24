// What the text module's escapings share.
#pragma once

#include <string_view>

namespace text::internal {

inline constexpr char hex_digits[] = "0123456789abcdef";

/// U+FFFD, what stands for a byte that starts no well-formed UTF-8 sequence where escapes cannot.
inline constexpr std::string_view replacement_character = "\xef\xbf\xbd";

}  // namespace text::internal
