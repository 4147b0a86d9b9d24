// Shell completion scripts made from a command tree, so that what a shell
// offers is what the parser accepts.
//
//   std::string script = cmdline::render_completion(tree, cmdline::Shell::bash);
//   // written to share/bash-completion/completions/<program>
//
// What a script offers at the cursor, from the words before it:
//   - the shown subcommands (never a hidden one or an alias, though words typed
//     in full select them as matching does) where a subcommand may come;
//   - after `help`, the names of the subcommands it may name next;
//   - with a word starting with `-`, the command's options not yet given (an
//     `append` option again and again);
//   - for a value: what its completer gives, asking the program at run time
//     (run_time_completion.h); else a choice's values; else what its hint
//     names, by the shell's own means (file names for a `path` without one);
//     nothing for any other value, and nothing but values after `--` and after
//     a trailing list's first value.
// zsh and fish show each name with its about or help text. The tree is written
// into the scripts as case tables; they run the program only for a completer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ivrel/cmdline/definition.h"

namespace cmdline {

enum class Shell : std::uint8_t { bash, zsh, fish };

/// The script that completes `root`'s command line for `shell`, registered for the command
/// `program` (empty: the root's name). Every text of the tree is quoted for the shell, so any
/// name or text gives a script that loads.
[[nodiscard]] std::string render_completion(const Command& root, Shell shell,
                                            std::string_view program = {});

}  // namespace cmdline
