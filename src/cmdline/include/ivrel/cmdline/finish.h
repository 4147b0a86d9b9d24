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

#include "ivrel/cmdline/error.h"

namespace cmdline {

/// Writes `error`'s rendering and gives the status to exit with: help and version on standard output
/// with 0, anything else on standard error with `exit_code()`. The stream gets styles as `wants_styles`
/// allows them, from whether it is a terminal and the process's `NO_COLOR`, `TERM` and `CLICOLOR_FORCE`.
/// A text that cannot be written gives 1, and when standard output is what failed, standard error says so.
[[nodiscard]] int finish(const ParseError& error);

}  // namespace cmdline
