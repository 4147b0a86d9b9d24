// Text a person reads in a message, made safe for a terminal.
//
// Whatever a user typed or the environment supplied may hold terminal escape
// sequences, bidirectional overrides, line separators or bytes that are not
// UTF-8; written as it came, it could clear the screen, reorder or forge the
// lines around it. Messages show such text through these functions: every
// character that is not printable (control, format, separator other than the
// space, private-use, surrogate or unassigned) becomes `\u{hex}`, every byte
// that starts no UTF-8 sequence `\xhh`, and a text whose escaped form is very
// long is cut, with a note of how much was left out.
//
//     std::string message = "unknown value ";
//     text::append_quoted(message, value);   // 'a\u{1b}[2J'
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

/// Most bytes that a message shows of one text, escapes included; the rest is counted instead.
inline constexpr std::size_t shown_limit = 256;

/// Appends `\u{hex}`: the code point in lower-case hexadecimal without leading zeros.
void append_code_point_escape(std::string& out, char32_t cp);

/// Appends `\xhh`: a byte that is no part of well-formed UTF-8.
void append_byte_escape(std::string& out, unsigned char byte);

/// True when `text` can be shown as it is: well-formed, printable and not too long.
[[nodiscard]] bool is_shown_unchanged(std::string_view text) noexcept;

/// Appends `text` escaped; when that is longer than `shown_limit` bytes, only
/// as much of its start (cut between two characters) as fits, and
/// "... (N bytes left out)" counting the bytes of `text` not shown.
void append_shown(std::string& out, std::string_view text);

/// `append_shown` as a new string.
[[nodiscard]] std::string shown(std::string_view text);

/// Appends `text` escaped between single quotes; a cut text is followed by
/// "... (N bytes left out)" after the closing quote.
void append_quoted(std::string& out, std::string_view text);

/// `append_quoted` as a new string.
[[nodiscard]] std::string quoted(std::string_view text);

}  // namespace text
