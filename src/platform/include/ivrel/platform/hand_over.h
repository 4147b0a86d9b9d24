// Another program run in this one's place, as a command-line tool hands a subcommand to a plugin
// (`git foo` running `git-foo`): found on the search path, started without a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

/// The separator of the entries of PATH: ':', or ';' on Windows.
[[nodiscard]] char search_path_separator() noexcept;

/// The first file in a folder of `search_path` (the value of PATH) that is named `name` and may be run; on
/// Windows, named `name` with ".exe" or ".com" after it, since any other kind would need a shell. An empty
/// entry, which an old convention reads as the working folder, is skipped, and so is a folder that is not
/// absolute; a `name` that holds a path separator, or is empty, finds nothing.
[[nodiscard]] std::optional<std::string> find_program(std::string_view name, std::string_view search_path);

/// The names of the files in the folders of `search_path` (as `find_program` reads it) that may be run and
/// start with `prefix`, with the prefix (and on Windows the ".exe" or ".com") taken off: each once, sorted.
[[nodiscard]] std::vector<std::string> programs_starting(std::string_view prefix, std::string_view search_path);

/// Runs `program` with `arguments` (item 0 included), all UTF-8, in this process's place, with its standard
/// streams and environment and no shell between. On POSIX the process becomes it, so this returns only where
/// it could not (with `error` set); on Windows it runs as a child, which Ctrl-C reaches while this process
/// waits, and its exit code comes back.
[[nodiscard]] std::optional<int> hand_over(const std::string& program, const std::vector<std::string>& arguments,
                                           std::error_code& error);

}  // namespace platform
