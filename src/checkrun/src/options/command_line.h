#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "options/option_table.h"

namespace checkrun::detail {

/// One option occurrence as the user wrote it.
struct OptionUse {
  OptionId id;
  std::string written;                // name without dashes, as typed: "skip", "q", "Z"
  std::optional<std::string> value{};  // for options taking a value
};

/// The command line split into option occurrences and free arguments (the filters).
struct CommandLine {
  std::vector<OptionUse> options;
  std::vector<std::string> free;

  /// True when the option occurs at least once.
  [[nodiscard]] bool has(OptionId id) const;
  /// The value of the option's (single) occurrence.
  [[nodiscard]] std::optional<std::string> value(OptionId id) const;
  /// The values of all occurrences, in order.
  [[nodiscard]] std::vector<std::string> values(OptionId id) const;
};

/// Splits the arguments after item 0. Long options as `--name`, `--name=value` or `--name value`; short ones
/// grouped (`-qh`) with a value attached (`-Zvalue`) or next; `--` ends the options. Fails with
/// "Unrecognized option: 'x'", "Argument to option 'x' missing", "Option 'x' does not take an argument"
/// (first in the order of the arguments), then "Option 'x' given more than once" for a non-repeatable option.
Result<CommandLine> scan_command_line(std::span<const std::string_view> args);

}  // namespace checkrun::detail
