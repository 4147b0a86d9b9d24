// The process's command line and standard streams, in UTF-8 on every platform.
//
// On Windows the command line is read as UTF-16 from the system and converted
// exactly; output reaches a console through the wide console API (narrow
// writes garble non-ASCII there) and a pipe or file byte for byte, with LF
// line ends. Elsewhere both are the plain bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

enum class Stream { out, err };

/// The command line as UTF-8 texts, item 0 the program. On Windows `argv` is
/// ignored in favour of the UTF-16 command line; a lone surrogate becomes
/// bytes that are not valid UTF-8, so that a parser rejects it instead of
/// reading a mangled text.
[[nodiscard]] std::vector<std::string> arguments(int argc, char** argv);

/// The process's environment as "NAME=VALUE" texts in UTF-8, read from the UTF-16 block on Windows
/// (a lone surrogate becomes bytes that are not valid UTF-8, as for `arguments`).
[[nodiscard]] std::vector<std::string> environment();

/// Whether `a` and `b` name the same environment variable: the same bytes, or on Windows, where a name's case
/// does not count, the same but for the case of ASCII letters.
[[nodiscard]] bool same_environment_name(std::string_view a, std::string_view b) noexcept;

/// Opens the null device onto each closed descriptor of standard input, output and error, so that no file
/// opened later takes its place. It is opened the other way round (input for writing, outputs for reading),
/// so the stream still fails as a closed one does. Nothing to do on Windows, where output goes through the
/// standard handles, which no file opened later replaces. The error is the system's when the null device
/// cannot be opened.
[[nodiscard]] std::error_code reserve_standard_streams();

/// Writes UTF-8 `text` to `stream` completely; false when it could not be written.
[[nodiscard]] bool write(Stream stream, std::string_view text);
/// `write`, with the system's reason in `error` when it fails ("No space left on device").
[[nodiscard]] bool write(Stream stream, std::string_view text, std::error_code& error);
/// `write`, as a command-line program's last words: when standard output cannot be written, standard
/// error says so ("error: cannot write to standard output: ..."), where it can.
[[nodiscard]] bool write_or_report(Stream stream, std::string_view text);

/// Whether `stream` is an interactive terminal (a console on Windows).
[[nodiscard]] bool is_terminal(Stream stream);

/// How many columns the terminal `stream` writes to shows; none where it is no terminal or will not say.
[[nodiscard]] std::optional<std::size_t> terminal_columns(Stream stream);

/// Makes ANSI colour sequences written to `stream` show as colours; false when
/// they would show as text instead (a Windows console without virtual
/// terminal processing). Pipes, files and POSIX terminals need nothing.
[[nodiscard]] bool enable_colour_sequences(Stream stream);

/// Converts UTF-16 to UTF-8; unpaired surrogates become their three-byte
/// encodings, which no UTF-8 validator accepts.
[[nodiscard]] std::string to_utf8(std::u16string_view text);

/// Converts UTF-8 to UTF-16; each byte that starts no valid sequence becomes U+FFFD.
[[nodiscard]] std::u16string to_utf16(std::string_view text);

}  // namespace platform
