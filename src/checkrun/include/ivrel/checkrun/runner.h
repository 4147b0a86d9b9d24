#pragma once

#include <span>
#include <string_view>

#include "ivrel/checkrun/check_descriptor.h"

namespace checkrun {

/// Parses the runner's options from `args` (the whole command line as UTF-8, item 0 the program path), then
/// prints help, lists, or runs the selected checks, and returns the exit status: 0 when nothing selected
/// failed, 101 when a check failed, the options were invalid, or the report or the log file could not be
/// written. Checks run in the order given when run serially; every pointer must be non-null.
int run(std::span<const std::string_view> args, std::span<const CheckDescriptor* const> checks);

/// `run` for the arguments of `main`; on Windows the command line is taken from the system as UTF-8 instead.
int run_main(int argc, char** argv, std::span<const CheckDescriptor* const> checks);

}  // namespace checkrun
