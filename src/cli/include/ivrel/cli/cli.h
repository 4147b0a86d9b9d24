// The `ivrel` command line: its definition, parsing into records, and the
// one-line debug rendering of records.
//
//   const std::string_view args[] = {"ivrel", "ring", "target"};
//   auto parsed = cli::parse_args(args);
//   if (parsed) std::puts(cli::render(*parsed->command).c_str());  // Ring { target: "target", from: None }
//   else std::fputs(parsed.error().render().c_str(), stderr);
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ivrel/cli/commands.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/error.h"
#include "ivrel/cmdline/result.h"

namespace cli {

using cmdline::ErrorKind;
using cmdline::ParseError;

/// The root record.
struct Cli {
  std::optional<Commands> command;  ///< none when the parse names no command of `Commands`
  friend bool operator==(const Cli&, const Cli&) = default;
};

/// The root command "ivrel" with its 28 commands: constant data shared by every parse.
[[nodiscard]] const cmdline::Command& root_command() noexcept;
/// The same tree, checked where it is defined, as parsing takes it.
[[nodiscard]] const cmdline::CheckedTree& root_tree() noexcept;

/// Parses an argument vector (item 0 the program) into a `Cli`. Never prints
/// or exits: help and version requests come back as errors whose message is the text.
[[nodiscard]] cmdline::Result<Cli> parse_args(std::span<const std::string_view> args);
[[nodiscard]] cmdline::Result<Cli> parse_args(std::initializer_list<std::string_view> args);

/// Whether `name` is exactly the name of one of the 28 top-level commands (aliases are not).
[[nodiscard]] bool has_command(std::string_view name) noexcept;

}  // namespace cli
