// Matching an argument vector against a command tree.
//
// Words are read left to right. Item 0 is the program's name and is never
// matched; its last path component names the program in usage and help.
// Conventions follow mature declarative parsers: `--name value`,
// `--name=value`, `-n value`, `-nvalue`, clustered short flags, `--` ending
// options, a lone `-` being a value, options before, between or after
// positionals, and `-h`/`--help` on every command, `help` wherever a command
// has subcommands, `-V`/`--version` where a command has a version.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/command_line.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/environment.h"
#include "ivrel/cmdline/error.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/result.h"

namespace cmdline {

class ConfigValues;

/// Matches `args` (item 0 the program) against `tree`, a checked tree (check.h): a constant
/// `Command` is checked at compile time where it is passed. The result refers to the texts of
/// `args` and to the tree, which must outlive it. No environment variable is read.
Result<ParseResult> parse(const CheckedTree& tree, std::span<const std::string_view> args);
/// Matches `args`, taking the value of an argument that is not given and names a variable
/// (`Arg::env`) from `environment`, which must outlive the result too.
Result<ParseResult> parse(const CheckedTree& tree, std::span<const std::string_view> args,
                          const Environment& environment);
/// A temporary environment would be gone before its result is read.
Result<ParseResult> parse(const CheckedTree& tree, std::span<const std::string_view> args,
                          const Environment&& environment) = delete;
/// Matches the process's command line with the environment it came with; the result refers to
/// `line`, which must outlive it.
Result<ParseResult> parse(const CheckedTree& tree, const CommandLine& line);
/// A temporary line would be gone before its result is read.
Result<ParseResult> parse(const CheckedTree& tree, const CommandLine&& line) = delete;

/// Matches `args`, taking the value of an option that is given neither in `args` nor by its variable from
/// `config` (config.h), before any default; `environment` and `config` must outlive the result too.
Result<ParseResult> parse(const CheckedTree& tree, std::span<const std::string_view> args,
                          const Environment& environment, const ConfigValues& config);
/// The same for the process's command line and its environment.
Result<ParseResult> parse(const CheckedTree& tree, const CommandLine& line, const ConfigValues& config);
/// A temporary line or configuration would be gone before its result is read.
Result<ParseResult> parse(const CheckedTree& tree, const CommandLine&& line, const ConfigValues& config) = delete;
Result<ParseResult> parse(const CheckedTree& tree, const CommandLine& line, const ConfigValues&& config) = delete;

/// The name a program is shown under: the last path component of item 0,
/// or `fallback` when item 0 is missing, empty or not valid UTF-8.
[[nodiscard]] std::string_view program_name(std::span<const std::string_view> args,
                                            std::string_view fallback) noexcept;

}  // namespace cmdline
