// The end of a program whose parse gave no result: the text shown where a
// command-line program shows it, and the status to exit with.
//
//   int main(int argc, char** argv) {
//     const cmdline::CommandLine line(argc, argv);
//     auto parsed = cmdline::parse(kRoot, line);
//     if (!parsed) return cmdline::finish(parsed.error());
//     ...
//   }
#pragma once

#include <cstddef>

#include "ivrel/cmdline/error.h"
#include "ivrel/cmdline/matches.h"

namespace cmdline {

/// Writes `error`'s rendering and gives the status to exit with: help and version on standard output
/// with 0, anything else on standard error with `exit_code()`. The stream gets styles as `wants_styles`
/// allows them, from whether it is a terminal and the process's `NO_COLOR`, `TERM` and `CLICOLOR_FORCE`.
/// A text that cannot be written gives 1, and when standard output is what failed, standard error says so.
[[nodiscard]] int finish(const ParseError& error);

/// The widest help `finish_wrapped` writes, as wide lines read badly.
inline constexpr std::size_t widest_help = 100;

/// `finish`, with help written to a terminal wrapped to its width (`wrap_help`): the columns `COLUMNS` gives,
/// else the terminal's own, at most `widest_help`. Help written anywhere else is laid out as `finish` lays it
/// out. A program that does not call it does not link it.
[[nodiscard]] int finish_wrapped(const ParseError& error);

/// Writes each warning of a parse that gave a result (`ParseResult::warnings`: the deprecated names given) to
/// standard error, "warning: " before it, styled as `finish` styles; false when they could not be written.
/// A program whose tree lists no deprecated names has none to write, and need not call it.
bool warn(const ParseResult& result);

}  // namespace cmdline
