// Response files: `@FILE` on the command line stands for the words FILE holds, as GCC reads them, for a
// program whose command lines outgrow what a system takes (32,767 characters on Windows).
//
//   int main(int argc, char** argv) {
//     auto line = cmdline::with_response_files(cmdline::CommandLine(argc, argv));
//     if (!line) return cmdline::finish(line.error());
//     auto parsed = cmdline::parse(kRoot, line.value());
//     ...
//   }
//
// A program that never calls it does not link it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/command_line.h"
#include "ivrel/cmdline/result.h"

namespace cmdline {

/// How deep response files may name response files: `@a` holding `@b` is two deep.
inline constexpr std::size_t response_file_depth = 8;

/// The words of a response file's text, as GCC reads them: separated by whitespace; within single or double
/// quotes whitespace is kept and the other quote is a character; a backslash takes the next character as it
/// is, in quotes too. A UTF-8 byte order mark at the start is left out. Fails, with `file` named, on a quote
/// that is never closed, a backslash at the very end, or bytes that are not UTF-8.
[[nodiscard]] Result<std::vector<std::string>> response_file_words(std::string_view text, std::string_view file);

/// `line` with each word `@FILE` replaced by FILE's words, each of them expanded in turn up to
/// `response_file_depth` deep: item 0, a lone `@` and every word after `--` are left as they are. FILE is
/// named in UTF-8, relative to the working folder. Fails naming the file that cannot be read, that holds
/// what `response_file_words` refuses, or that nests too deep. The environment comes along; a line that names
/// no file is given back as it is.
[[nodiscard]] Result<CommandLine> with_response_files(CommandLine line);

}  // namespace cmdline
