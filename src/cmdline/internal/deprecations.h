// What matching, help and completion ask of a command's deprecated names, behind a pointer that only a tree
// listing some sets (definition.h's `Deprecations`), so that a program without any links none of it.
#pragma once

#include <span>
#include <string_view>

#include "ivrel/cmdline/definition.h"

namespace cmdline {

struct DeprecationHandling {
  /// The entry for `word`, an option as typed, among the lists of `path` (the root first, the command reached
  /// last): the list of the command that declares `found` where it is an option taken, else the nearest that
  /// lists it. Where the command reached no longer takes it, `found` becomes what it stands for, if anything.
  const Deprecation* (*option)(std::span<const Command* const> path, std::string_view word, const Arg*& found);
  /// The entry for `word`, a subcommand's name or alias, in `parent`'s list; where `found` is null, it becomes
  /// the subcommand that a deprecated, not removed, name stands for.
  const Deprecation* (*subcommand)(const Command& parent, std::string_view word, const Command*& found);
  /// Whether `command` lists `word` as deprecated and not removed.
  bool (*listed)(const Command& command, std::string_view word);
  /// Whether `arg`, an option of `command` or a global one of `ancestors`, has deprecated names only.
  bool (*hidden)(const Arg& arg, const Command& command, std::span<const Command* const> ancestors);
};

}  // namespace cmdline
