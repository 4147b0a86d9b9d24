// Values from a configuration file, layered between the environment and the defaults: an argument takes its
// value from the command line, else its environment variable, else the file, else its default. A `ConfigValues` is
// plain data; config_file.h reads one from a TOML file.
//
//   const cmdline::CommandLine line(argc, argv);
//   auto config = cmdline::load_config(kPkg, line, kConfigOption, "pkg");   // config_file.h
//   if (!config) return cmdline::finish(config.error());
//   auto parsed = cmdline::parse(kPkg, line, config.value());
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/definition.h"

namespace cmdline {

/// The values a configuration gives, each for an argument of one tree (an option: a positional has no name
/// to give it by), as texts that convert as the command line's words do. A flag's is "true" or "false", a
/// count's a number, a list's one text a value.
class ConfigValues {
 public:
  /// Gives `argument`, an option of the tree, `texts`, replacing what it gave before.
  void set(const Arg& argument, std::vector<std::string> texts);
  /// What it gives `argument`; null where it gives nothing.
  [[nodiscard]] const std::vector<std::string>* find(const Arg& argument) const noexcept;
  [[nodiscard]] bool empty() const noexcept { return values_.empty(); }

 private:
  std::vector<std::pair<const Arg*, std::vector<std::string>>> values_;
};

/// The value `option` is given on the command line, read as matching reads the words but with nothing required
/// yet, so that a program's own `--config FILE` is known before the file is read; none where it is not given or
/// the words do not match (the parse proper then says why). The view is into `args`.
[[nodiscard]] std::optional<std::string_view> value_before_config(const CheckedTree& tree,
                                                                   std::span<const std::string_view> args,
                                                                   const Arg& option);

}  // namespace cmdline
