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

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/definition.h"

namespace cmdline {

/// How matching finds what a start of a name stands for.
struct PrefixInference {
  /// The shown subcommand of `parent` (built-ins included) whose name `word` alone starts; where several
  /// do, none, and their names in `several`.
  const Command* (*subcommand)(const Command& parent, std::string_view word, std::vector<std::string>& several);
  /// The option `command` takes (built-ins and the global options of `above` included, the commands above
  /// it) whose long name, or negation (`negated`), `name` alone starts; where several do, none, and their
  /// spellings in `several`.
  const Arg* (*option)(const Command& command, std::span<const Command* const> above, std::string_view name,
                       bool& negated, std::vector<std::string>& several);
};

/// The inference a command asks for with `.infer_prefixes = &cmdline::prefixes`.
extern const PrefixInference prefixes;

}  // namespace cmdline
