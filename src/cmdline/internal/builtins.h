// Commands every tree gets without declaring them.
#pragma once

#include "ivrel/cmdline/definition.h"

namespace cmdline::internal {

/// The `help` subcommand added beside the subcommands of any command that has some.
[[nodiscard]] const Command& help_subcommand() noexcept;

}  // namespace cmdline::internal
