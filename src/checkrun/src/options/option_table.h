#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace checkrun::detail {

/// Every option the runner knows.
enum class OptionId {
  include_ignored,
  ignored,
  test,
  bench,
  list,
  help,
  logfile,
  no_capture,
  nocapture,
  test_threads,
  skip,
  quiet,
  exact,
  color,
  format,
  show_output,
  unstable,
  report_time,
  ensure_time,
  shuffle,
  shuffle_seed,
  force_run_in_process,
  exclude_should_panic,
  fail_fast,
};

/// How an option is spelled and described; one table serves the parser and the help text.
struct OptionSpec {
  OptionId id;
  std::string_view long_name;  // empty when there is only a short form
  char short_name;             // '\0' when there is only a long form
  std::string_view value_name; // empty for a flag
  bool repeatable;
  bool experimental;
  std::string_view description;
};

/// All options, in the order the help lists them.
std::span<const OptionSpec> option_table();

/// The option `id`.
const OptionSpec& option_spec(OptionId id);

/// The option spelled `--name`, if any.
std::optional<OptionSpec> find_long_option(std::string_view name);

/// The option spelled `-c`, if any.
std::optional<OptionSpec> find_short_option(std::string_view character);

}  // namespace checkrun::detail
