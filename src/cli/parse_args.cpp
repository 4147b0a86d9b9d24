#include "ivrel/cli/bind.h"
#include "ivrel/cli/cli.h"
#include "ivrel/cmdline/parse.h"

namespace cli {

cmdline::Result<Cli> parse_args(std::span<const std::string_view> args) {
  const cmdline::Command& root = root_command();
  auto matched = cmdline::parse(root_tree(), args);
  if (!matched) return std::move(matched).error();
  auto bound = bind_cli(matched->root());
  if (!bound) {
    // A binding error gains the root's usage line and help hint, like a matching error.
    std::string path(cmdline::program_name(args, root.name));
    return std::move(std::move(bound).error()).with_context(root, std::move(path));
  }
  return bound;
}

cmdline::Result<Cli> parse_args(std::initializer_list<std::string_view> args) {
  return parse_args(std::span<const std::string_view>(args.begin(), args.size()));
}

}  // namespace cli
