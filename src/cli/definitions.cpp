// The `ivrel` command tree, made at compile time from the records'
// descriptions (commands.h): each command's arguments in field order, its
// group, and its subcommands in the order of their variant.
#include "ivrel/cli/cli.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/records.h"

namespace cli {
namespace {

using cmdline::ArgGroup;
using cmdline::Command;

constexpr ArgGroup root_group[] = {{.id = "Cli"}};

constexpr Command ivrel_command{
    .name = "ivrel",
    .about = "Carrier ivrel messaging for Claude Code",
    .version = IVREL_VERSION,
    .help_on_missing_input = true,
    .groups = root_group,
    .subcommands = cmdline::commands_of<Commands>,
};
constexpr cmdline::CheckedTree checked_root = cmdline::checked<ivrel_command>;

}  // namespace

const cmdline::Command& root_command() noexcept { return ivrel_command; }

const cmdline::CheckedTree& root_tree() noexcept { return checked_root; }

}  // namespace cli
