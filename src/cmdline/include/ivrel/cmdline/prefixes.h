// Starts of names taken for the names, for a tree that asks: `pkg inst` for `pkg install`, `--dry` for
// `--dry-run`, where nothing else starts so.
//
//   #include <ivrel/cmdline/prefixes.h>
//   constexpr cmdline::Command kPkg{.name = "pkg", .infer_prefixes = &cmdline::prefixes, .subcommands = kSubs};
//
// Set on a command, it holds there and in every command below. A name given whole comes first; a start of
// several names is refused, naming them ("'in' is the start of more than one subcommand: 'info', 'install'");
// hidden subcommands and aliases are selected only whole. A program that sets it on no command does not link
// what it takes.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/error.h"
#include "ivrel/cmdline/matches.h"

namespace cmdline {

/// How matching finds what a start of a name stands for. Each refuses a start of several names, naming them.
struct PrefixInference {
  /// The shown subcommand of `parent` (built-ins included) whose name `word` alone starts, into `found`.
  std::optional<ParseError> (*subcommand)(const Command& parent, std::string_view word, const Command*& found);
  /// The option taken at the last of `levels` (built-ins and the global options of the levels above
  /// included) whose long name, or negation (`negated`), `word` ("--dry") alone starts, into `found`.
  std::optional<ParseError> (*option)(std::span<const detail::Level> levels, std::string_view word, const Arg*& found,
                                      bool& negated);
};

/// The inference a command asks for with `.infer_prefixes = &cmdline::prefixes`.
extern const PrefixInference prefixes;

}  // namespace cmdline
