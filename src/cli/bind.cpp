// Binding: each record read by the parser library's record reader, which follows the record's
// description field by field; the first field that fails ends the binding.
#include "ivrel/cli/bind.h"

#include <utility>

#include "ivrel/cmdline/records.h"

namespace cli {

bool has_command(std::string_view name) noexcept {
  for (const cmdline::Command& command : cmdline::commands_of<Commands>) {
    if (command.name == name) return true;
  }
  return false;
}

cmdline::Result<Commands> bind_commands(cmdline::ArgMatches parent) {
  return cmdline::read_subcommand<Commands>(parent);
}

cmdline::Result<LiveCommands> bind_live_commands(cmdline::ArgMatches parent) {
  return cmdline::read_subcommand<LiveCommands>(parent);
}

cmdline::Result<Cli> bind_cli(cmdline::ArgMatches root) {
  Cli cli;
  const auto name = root.subcommand_name();
  if (name && has_command(*name)) {
    auto command = bind_commands(root);
    if (!command) return std::move(command).error();
    cli.command = std::move(command).value();
  }
  return cli;
}

}  // namespace cli
