#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/checkrun/runner.h"

#include "common/result.h"
#include "options/environment.h"
#include "options/shard_setting.h"
#include "options/time_limits.h"

namespace checkrun::detail {

/// --color.
enum class ColorChoice { automatic, always, never };

/// --format.
enum class ReportFormat { pretty, terse, json, junit };

/// What happens to checks marked `ignore`.
enum class IgnoredMode {
  report,   // reported "ignored" without running (default)
  include,  // run like the others (--include-ignored)
  only,     // only they are selected, and run (--ignored)
};

/// Most retries a check may have: enough to see a flaky check through, and a bound on a run that fails.
inline constexpr unsigned max_retries = 100;
/// Most runs of the same checks: a night of a quick suite, and a bound on a mistyped number.
inline constexpr unsigned max_repeat = 1'000'000;

/// The runner's options after parsing and validation.
struct Options {
  bool help = false;
  bool list = false;
  /// False with --bench alone: every selected check is then reported ignored.
  bool run_checks = true;
  std::vector<std::string> filters{};
  std::vector<std::string> skips{};
  bool exact = false;
  IgnoredMode ignored = IgnoredMode::report;
  bool capture = true;
  bool show_output = false;
  std::optional<std::size_t> test_threads{};
  ColorChoice color = ColorChoice::automatic;
  ReportFormat format = ReportFormat::pretty;
  std::optional<std::string> logfile{};
  bool shuffle = false;
  std::optional<std::uint64_t> shuffle_seed{};
  bool exclude_should_panic = false;
  bool fail_fast = false;
  /// With --report-time or --ensure-time: each check's time is shown against these limits.
  std::optional<TimeLimits> time_limits{};
  /// Where the checks run: in this process with --force-run-in-process, else as CHECKRUN_ISOLATE says; unset
  /// leaves it to the check executable.
  std::optional<checkrun::Executor> executor{};
  /// The shard the environment asks for (shard.h); the listing shows every check all the same.
  std::optional<Shard> shard{};
  /// How many times a failed check runs again, where its descriptor does not say (CHECKRUN_RETRIES).
  unsigned retries = 0;
  /// How many times the selected checks run, one run after another, stopping after one in which a check failed
  /// (CHECKRUN_REPEAT).
  std::size_t repeat = 1;
  /// The exit status of a run that ignored checks and neither passed nor failed one (CHECKRUN_SKIP_STATUS).
  std::optional<int> skip_status{};

  bool operator==(const Options&) const = default;
};

/// Parses the arguments after item 0. The Error's reason is the text to print after "error: ". With -h/--help
/// anywhere (and no malformed option), returns Options with only `help` set.
Result<Options> parse_options(std::span<const std::string_view> args, const Environment& env);

}  // namespace checkrun::detail
