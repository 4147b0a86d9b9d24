// Text as a JSON string, for reports that tools read line by line.
//
// The text may be anything a program wrote: control characters are escaped,
// so that a JSON value never spans lines, and bytes that are not UTF-8 become
// U+FFFD, since a JSON text is Unicode and its readers reject them.
#pragma once

#include <string>
#include <string_view>

namespace text {

/// Appends `text` as a JSON string between double quotes: `"` and `\` escaped,
/// \b \f \n \r \t in their short forms, the other C0 controls and DEL as
/// `\u00xx`, every byte that starts no well-formed UTF-8 sequence as U+FFFD.
void append_json_string(std::string& out, std::string_view text);

/// `append_json_string` as a new string.
[[nodiscard]] std::string json_string(std::string_view text);

}  // namespace text
