// Trees reach `parse` checked, built by CTest only. With IVREL_BROKEN_TREE a
// subcommand's argument repeats a long name and the build must fail naming
// the kind, the command and the argument, whether the tree is checked through
// `checked` or, with IVREL_BROKEN_PARSE too, passed straight to `parse`; with
// IVREL_UNCHECKED a tree made at run time is handed to `parse` unchecked and
// the build must fail; with neither the same file must build.
#include <span>
#include <string_view>

#include "ivrel/cmdline/parse.h"

namespace {

using cmdline::Arg;
using cmdline::Command;

constexpr Arg stop_args[] = {
    cmdline::flag("all"),
#if defined(IVREL_BROKEN_TREE)
    cmdline::flag("any").long_name("all"),
#else
    cmdline::flag("any"),
#endif
};
constexpr Command commands[] = {{.name = "stop", .args = stop_args}};
constexpr Command root{.name = "tool", .subcommands = commands};
#if !defined(IVREL_BROKEN_PARSE)
constexpr cmdline::CheckedTree tree = cmdline::checked<root>;
#endif

}  // namespace

#if !defined(IVREL_BROKEN_PARSE)
bool parses(std::span<const std::string_view> args) { return cmdline::parse(tree, args).has_value(); }
#endif
bool parses_root(std::span<const std::string_view> args) { return cmdline::parse(root, args).has_value(); }

#if defined(IVREL_UNCHECKED)
bool parses_any(const Command& command, std::span<const std::string_view> args) {
  return cmdline::parse(command, args).has_value();
}
#endif
