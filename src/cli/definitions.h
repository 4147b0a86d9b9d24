// The command tree's parts, for binding.
#pragma once

#include <span>

#include "ivrel/cli/commands.h"
#include "ivrel/cmdline/definition.h"

namespace cli {

/// The commands of `Set` (`Commands` or `LiveCommands`) as the tree holds them, in the variant's order.
template <class Set>
[[nodiscard]] std::span<const cmdline::Command> definitions_of() noexcept;
template <>
[[nodiscard]] std::span<const cmdline::Command> definitions_of<Commands>() noexcept;
template <>
[[nodiscard]] std::span<const cmdline::Command> definitions_of<LiveCommands>() noexcept;

}  // namespace cli
