// What matching, help and completion ask of a command's deprecated names, behind a pointer that only a tree
// listing some sets (definition.h's `Deprecations`), so that a program without any links none of it.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/error.h"
#include "ivrel/cmdline/matches.h"

namespace cmdline {

/// Matching's questions (`option`, `subcommand`) note a deprecated name that is used in `noted`, once, and
/// refuse a removed one that stands for nothing.
struct DeprecationHandling {
  /// `word`, an option as typed at the last of `levels`, by the entry for it among their lists: the list of the
  /// command that declares `found` where it is an option taken, else the nearest that lists it. Where the
  /// command reached no longer takes it, `found` becomes what it stands for, if anything.
  std::optional<ParseError> (*option)(std::span<const detail::Level> levels, std::string_view word, const Arg*& found,
                                      std::vector<const Deprecation*>& noted);
  /// `word`, a subcommand's name or alias, by the entry for it in `parent`'s list; where `found` is null, it
  /// becomes the subcommand that a deprecated, not removed, name stands for.
  std::optional<ParseError> (*subcommand)(const Command& parent, std::string_view word, const Command*& found,
                                          std::vector<const Deprecation*>& noted);
  /// Whether `command` lists `word` as deprecated and not removed.
  bool (*listed)(const Command& command, std::string_view word);
  /// Whether `arg`, an option of `command` or a global one of `ancestors`, has deprecated names only.
  bool (*hidden)(const Arg& arg, const Command& command, std::span<const Command* const> ancestors);
};

}  // namespace cmdline
