// Subcommands that are programs of their own, found on PATH, for a command that asks: `pkg foo` runs
// `pkg-foo` with the words after `foo`, as git and cargo run theirs.
//
//   #include <ivrel/cmdline/external.h>
//   constexpr cmdline::Command kPkg{.name = "pkg", .external_subcommands = &cmdline::plugins, .subcommands = kSubs};
//
//   auto parsed = cmdline::parse(kPkg, line);
//   if (!parsed) return cmdline::finish(parsed.error());
//   if (const auto* plugin = parsed->external()) {
//     auto status = cmdline::run_external(*plugin);
//     return status ? status.value() : cmdline::finish(status.error());
//   }
//
// A word that is close to a subcommand's name is still refused with the tip that names it, plugin or none,
// and one that names no program found is refused as any unknown subcommand. A program whose tree points to
// no `plugins` does not link what this takes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/environment.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/result.h"

namespace cmdline {

/// How matching finds a command's plugins.
struct ExternalSubcommands {
  /// The program `word` stands for, typed where a subcommand of the last of `levels` may come and naming none,
  /// into `program`: PATH-WORD ("pkg-foo", "pkg-remote-foo") on the search path `environment` gives. Refused as
  /// any unknown subcommand where `word` is close to a subcommand's name, whose tip then wins, or where no such
  /// program is found.
  std::optional<ParseError> (*find)(std::span<const detail::Level> levels, std::string_view word,
                                    const Environment& environment, std::string& program);
  /// The names of the plugins found for the last command of `path`, without the prefix, sorted, but those one
  /// of its own subcommands hides: for help.
  std::vector<std::string> (*list)(std::span<const Command* const> path, const Environment& environment);
};

/// The plugins a command asks for with `.external_subcommands = &cmdline::plugins`.
extern const ExternalSubcommands plugins;

/// Runs `plugin` in this program's place, as `platform::hand_over` does (no shell; on POSIX this process becomes
/// it), with item 0 its program and then the words after its name. On Windows its status comes back; a plugin
/// that cannot be started gives an error saying why.
[[nodiscard]] Result<int> run_external(const ExternalSubcommand& plugin);

}  // namespace cmdline
