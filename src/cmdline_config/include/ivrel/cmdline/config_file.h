// Configuration files in TOML, for a program that asks: a library of its own (ivrel::cmdline_config), so that
// a program without one links no TOML reader.
//
//   # ~/.config/pkg/config.toml
//   verbose = true          # the root's options at the top, by their long names
//   [install]               # a subcommand's in its table
//   jobs = 8
//   tag = ["stable", "lts"] # a repeated option's values
//
//   const cmdline::CommandLine line(argc, argv);
//   auto config = cmdline::load_config(kPkg, line, kConfig, "pkg");
//   if (!config) return cmdline::finish(config.error());
//   auto parsed = cmdline::parse(kPkg, line, config.value());
//
// Every value converts as the same word would on the command line. A key the tree does not take, a value it
// would refuse, and a file that is no TOML are refused, naming the file, the line and the column:
// "config file 'pkg.toml', line 2, column 1: unknown key 'verbos'; a similar key exists: 'verbose'".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/command_line.h"
#include "ivrel/cmdline/config.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/environment.h"
#include "ivrel/cmdline/result.h"

namespace cmdline {

/// The values `text`, the TOML file `file` holds, gives `tree`'s options: the root's are the keys at the top,
/// a subcommand's are in the table of its name (`[remote.add]` for `remote add`), each by its long name. A
/// flag takes true or false, a count and a number an integer (a decimal a float too), any other value a string,
/// a repeated option a list of them.
[[nodiscard]] Result<ConfigValues> read_config(const CheckedTree& tree, std::string_view text, std::string_view file);

/// The file at `path` (UTF-8) read by `read_config`. A file that does not exist gives no values, unless
/// `required`; one that cannot be read is refused, naming it.
[[nodiscard]] Result<ConfigValues> load_config(const CheckedTree& tree, std::string_view path, bool required);

/// Where a program called `name` keeps its configuration by its system's custom: `$XDG_CONFIG_HOME/NAME/
/// config.toml`, else `$HOME/.config/NAME/config.toml`; on Windows `%APPDATA%\NAME\config.toml`. None where
/// those variables are not set (or, for XDG_CONFIG_HOME, not absolute).
[[nodiscard]] std::optional<std::string> config_path(std::string_view name, const Environment& environment);

/// The configuration of the program `name` for `line`: the file its option `option` names (`--config FILE`,
/// read as `value_before_config` reads it), which must exist; else the file at `config_path`, if there is one.
[[nodiscard]] Result<ConfigValues> load_config(const CheckedTree& tree, const CommandLine& line, const Arg& option,
                                               std::string_view name);

}  // namespace cmdline
