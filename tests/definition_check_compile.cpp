// A tree checked where it is defined, built by CTest only: with
// IVREL_BROKEN_TREE two arguments of "stop" share a long name and the build
// must fail naming that problem; without it the same file must build, so that
// the failure cannot have another cause.
#include "ivrel/cmdline/check.h"

namespace {

using cmdline::Action;
using cmdline::Arg;
using cmdline::Command;
using cmdline::ValueType;

constexpr Arg stop_args[] = {
    {.id = "all", .value_name = "ALL", .long_name = "all", .action = Action::set_true,
     .type = ValueType::boolean},
#ifdef IVREL_BROKEN_TREE
    {.id = "any", .value_name = "ANY", .long_name = "all", .action = Action::set_true,
     .type = ValueType::boolean},
#else
    {.id = "any", .value_name = "ANY", .long_name = "any", .action = Action::set_true,
     .type = ValueType::boolean},
#endif
};
constexpr Command commands[] = {{.name = "stop", .args = stop_args}, {.name = "start"}};
constexpr Command root{.name = "tool", .subcommands = commands};

static_assert(cmdline::is_well_formed(root));

}  // namespace
