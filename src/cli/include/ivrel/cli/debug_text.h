// Quoted, escaped text for the debug rendering of records.
#pragma once

#include <string>
#include <string_view>

namespace cli {

/// Appends `text` to `out` in double quotes, escaping quotes, backslashes, non-printables, combining marks, bad UTF-8.
void append_quoted(std::string& out, std::string_view text);

/// The same as append_quoted, returned as a new string.
[[nodiscard]] std::string quoted(std::string_view text);

}  // namespace cli
