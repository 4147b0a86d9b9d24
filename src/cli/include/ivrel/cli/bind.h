// Binding: turning a parse result into command records.
#pragma once

#include "ivrel/cli/cli.h"
#include "ivrel/cmdline/matches.h"

namespace cli {

/// Binds the root's matches into a `Cli`; a command outside `Commands` leaves `command` none.
[[nodiscard]] cmdline::Result<Cli> bind_cli(cmdline::ArgMatches root);
/// Binds the subcommand matched under `parent` into one of the 28 commands.
[[nodiscard]] cmdline::Result<Commands> bind_commands(cmdline::ArgMatches parent);
/// Binds the subcommand matched under "live" into one of the 15 live-agent subcommands.
[[nodiscard]] cmdline::Result<LiveCommands> bind_live_commands(cmdline::ArgMatches parent);

}  // namespace cli
