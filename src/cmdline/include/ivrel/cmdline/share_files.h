// A program's completion scripts and manual pages, written as a share folder
// lays them out, so that a build can make them from the very tree that
// parses the program's command line and install them where the shells and
// man look:
//
//   FOLDER/bash-completion/completions/PROGRAM
//   FOLDER/zsh/vendor-completions/_PROGRAM
//   FOLDER/fish/vendor_completions.d/PROGRAM.fish
//   FOLDER/man/man1/PROGRAM.1, PROGRAM-SUB.1, ...
//
// A generator is a program of one line, which the CMake package's
// cmdline_share_files() runs at build time:
//
//   int main(int argc, char** argv) { return cmdline::share_files_main(argc, argv, notes::command(), "notes"); }
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/definition.h"

namespace cmdline {

/// Writes the completion scripts and manual pages of `root`, the command line of `program`, under
/// `folder`; the pages carry `date` (YYYY-MM-DD, or empty), and a subcommand's page is named by its
/// path joined by `page_separator` (manpage.h's `ManualInfo`). The pages written before are removed
/// first, so that the page of a command since removed goes too. Gives what could not be written,
/// one line each; empty when all was.
[[nodiscard]] std::vector<std::string> write_share_files(const Command& root, std::string_view program,
                                                         const std::filesystem::path& folder, std::string_view date,
                                                         std::string_view page_separator = "-");

/// The whole of a generator's `main`: `GENERATOR FOLDER [DATE]`. Status 0 when every file was
/// written, 1 when one was not (said on standard error), 2 for a wrong command line.
int share_files_main(int argc, char** argv, const Command& root, std::string_view program,
                     std::string_view page_separator = "-");

}  // namespace cmdline
