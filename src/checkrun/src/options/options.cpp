/*
 * Turns the command line and the environment settings into one validated Options, or into the
 * first error found. scan_command_line splits the arguments, each helper in the unnamed namespace
 * checks one value or pair of flags, and parse_options runs them in turn. The -Z check has to come
 * first, because both the test for experimental options and format() depend on its answer. Apart
 * from `help`, fields are filled only after the last check has passed. Nothing is kept between
 * calls.
 */
#include "options/options.h"

#include <limits>

#include "ivrel/text/escape.h"

#include "options/command_line.h"
#include "options/number.h"
#include "options/option_table.h"
#include "options/shard_setting.h"

namespace checkrun::detail {

namespace {

// True only when both sides agree: -Z unstable-options on the command line and the setting in the
// environment. No -Z at all is a plain false, not an error; the setting alone therefore enables
// nothing.
Result<bool> allow_unstable(const std::optional<std::string>& z_value, const Environment& env) {
  if (!z_value) {
    return false;
  }
  if (*z_value != "unstable-options") {
    return Error{"unknown value for -Z: " + text::quoted(*z_value) + " (only unstable-options is known)"};
  }
  if (!env.unstable_options) {
    return Error{"-Z unstable-options is refused unless the environment sets CHECKRUN_UNSTABLE_OPTIONS=1"};
  }
  return true;
}

// Takes the spelling from the option table, so messages cannot drift from what the parser accepts.
// An option with only a short form would come out as a bare "--".
std::string long_form(OptionId id) { return "--" + std::string{option_spec(id).long_name}; }

Error needs_unstable(OptionId id) {
  return Error{"the option " + long_form(id) + " is experimental and needs -Z unstable-options"};
}


// --force-run-in-process wins over CHECKRUN_ISOLATE, which must still be well-formed.
Result<std::optional<Executor>> executor(bool force_run_in_process, const std::optional<std::string>& setting) {
  // Stays empty when neither source decides, which is different from choosing in_thread.
  std::optional<Executor> chosen;
  if (setting) {
    if (*setting == "0") {
      chosen = Executor::in_thread;
    } else if (*setting == "1") {
      chosen = Executor::process_per_check;
    } else if (*setting == "worker") {
      chosen = Executor::worker_process;
    } else {
      // Matching is exact, so an empty value ends here too.
      return Error{"CHECKRUN_ISOLATE must be 0, 1 or worker (was " + text::quoted(*setting) + ")"};
    }
  }
  if (force_run_in_process) {
    chosen = Executor::in_thread;
  }
  return chosen;
}

// Two layers: the Result carries a malformed number, the optional inside it says whether a seed
// was given. Zero is a valid seed, so it cannot stand for "none".
Result<std::optional<std::uint64_t>> shuffle_seed(const std::optional<std::string>& value) {
  if (!value) {
    return std::optional<std::uint64_t>{};
  }
  const auto seed = parse_unsigned(*value);
  if (!seed.ok()) {
    return Error{"argument for --shuffle-seed must be a number (error: " + seed.error().reason + ")"};
  }
  return std::optional{seed.value()};
}

// A setting read as a number from `lowest` to `highest`, or an error that names it.
Result<std::optional<unsigned>> bounded_setting(const char* name, const std::optional<std::string>& value,
                                                unsigned lowest, unsigned highest, std::string_view what) {
  if (!value) {
    return std::optional<unsigned>{};
  }
  const auto number = parse_unsigned(*value);
  // The range is checked on the 64-bit number, before the cast below: 4294967297 would otherwise
  // shrink to 1 where unsigned has 32 bits. Text that is no number and a number out of range share
  // one message, which states the limits instead of the parser's reason.
  if (!number.ok() || number.value() < lowest || number.value() > highest) {
    return Error{std::string{name} + " is " + text::quoted(*value) + ", should be " + std::string{what} + " from " +
                 std::to_string(lowest) + " to " + std::to_string(highest) + "."};
  }
  return std::optional{static_cast<unsigned>(number.value())};
}

// Neither flag gives `report`, the default. Both together contradict each other, since one adds
// the ignored checks and the other drops the rest.
Result<IgnoredMode> ignored_mode(bool include_ignored, bool only_ignored) {
  if (include_ignored && only_ignored) {
    return Error{"the options --include-ignored and --ignored are mutually exclusive"};
  }
  if (include_ignored) {
    return IgnoredMode::include;
  }
  return only_ignored ? IgnoredMode::only : IgnoredMode::report;
}

Result<std::optional<std::size_t>> test_threads(const std::optional<std::string>& value) {
  if (!value) {
    return std::optional<std::size_t>{};
  }
  const auto count = parse_unsigned(*value);
  if (!count.ok()) {
    return Error{"argument for --test-threads must be a number > 0 (error: " + count.error().reason + ")"};
  }
  if (count.value() == 0) {
    return Error{"argument for --test-threads must not be 0"};
  }
  // Matters only where size_t is narrower than 64 bits: with 32 bits, 4294967296 would become 0 in
  // the cast, the very count refused above.
  if (count.value() > std::numeric_limits<std::size_t>::max()) {
    return Error{"argument for --test-threads must be a number > 0 (error: number too large)"};
  }
  return std::optional{static_cast<std::size_t>(count.value())};
}

Result<ColorChoice> color(const std::optional<std::string>& value) {
  if (!value || *value == "auto") {
    return ColorChoice::automatic;
  }
  if (*value == "always") {
    return ColorChoice::always;
  }
  if (*value == "never") {
    return ColorChoice::never;
  }
  return Error{"argument for --color must be auto, always, or never (was " + text::shown(*value) + ")"};
}

// `quiet` counts only when --format is absent, so --quiet with --format pretty stays pretty.
// `allowed` is the result of allow_unstable.
Result<ReportFormat> format(const std::optional<std::string>& value, bool quiet, bool allowed) {
  if (!value) {
    return quiet ? ReportFormat::terse : ReportFormat::pretty;
  }
  if (*value == "pretty") {
    return ReportFormat::pretty;
  }
  if (*value == "terse") {
    return ReportFormat::terse;
  }
  if (*value == "json" || *value == "junit") {
    if (!allowed) {
      // The value goes in unescaped because it can only be json or junit here.
      return Error{"the format " + *value + " is experimental and needs -Z unstable-options"};
    }
    return *value == "json" ? ReportFormat::json : ReportFormat::junit;
  }
  return Error{"argument for --format must be pretty, terse, json or junit (was " + text::shown(*value) + ")"};
}

}  // namespace

Result<Options> parse_options(std::span<const std::string_view> args, const Environment& env) {
  const auto scanned = scan_command_line(args);
  if (!scanned.ok()) {
    return scanned.error();
  }
  const CommandLine& line = scanned.value();
  Options options;
  // Help is answered before any other value or setting is checked, so a bad CHECKRUN_ISOLATE does
  // not keep the user from reading it.
  if (line.has(OptionId::help)) {
    options.help = true;
    return options;
  }

  // Validation runs in a fixed order so that a command line with several faults always names the same one.
  const auto unstable = allow_unstable(line.value(OptionId::unstable), env);
  if (!unstable.ok()) {
    return unstable.error();
  }
  const bool allowed = unstable.value();
  // The option table alone says which options are experimental; the first in its order is named.
  for (const OptionSpec& spec : option_table()) {
    // Looks at whether the option was given at all, not at its value.
    if (spec.experimental && !allowed && line.has(spec.id)) {
      return needs_unstable(spec.id);
    }
  }
  const auto seed = shuffle_seed(line.value(OptionId::shuffle_seed));
  if (!seed.ok()) {
    return seed.error();
  }
  const auto ignored = ignored_mode(line.has(OptionId::include_ignored), line.has(OptionId::ignored));
  if (!ignored.ok()) {
    return ignored.error();
  }
  const auto threads = test_threads(line.value(OptionId::test_threads));
  if (!threads.ok()) {
    return threads.error();
  }
  const auto colors = color(line.value(OptionId::color));
  if (!colors.ok()) {
    return colors.error();
  }
  const auto report = format(line.value(OptionId::format), line.has(OptionId::quiet), allowed);
  if (!report.ok()) {
    return report.error();
  }
  // From here to the skip status the environment is validated even when the command line is
  // faultless, so a bad setting stops a run that would barely use it.
  const auto chosen_executor = executor(line.has(OptionId::force_run_in_process), env.isolate);
  if (!chosen_executor.ok()) {
    return chosen_executor.error();
  }
  const auto shard = read_shard(env);
  if (!shard.ok()) {
    return shard.error();
  }
  const auto retries = bounded_setting("CHECKRUN_RETRIES", env.retries, 0, max_retries, "a number");
  if (!retries.ok()) {
    return retries.error();
  }
  const auto repeat = bounded_setting("CHECKRUN_REPEAT", env.repeat, 1, max_repeat, "a number");
  if (!repeat.ok()) {
    return repeat.error();
  }
  // Zero is excluded because it would look like success; 255 is the largest status that fits in
  // the eight bits POSIX passes to a waiting parent.
  const auto skip_status = bounded_setting("CHECKRUN_SKIP_STATUS", env.skip_status, 1, 255, "an exit status");
  if (!skip_status.ok()) {
    return skip_status.error();
  }
  // Enforcing limits shows the times too, so that no check fails for a reason the report keeps quiet about.
  const bool ensure_time = line.has(OptionId::ensure_time);
  std::optional<TimeLimits> limits;
  // The time settings are read only when a time option asks for them, so a malformed
  // CHECKRUN_TEST_TIME_UNIT goes unreported otherwise.
  if (ensure_time || line.has(OptionId::report_time)) {
    auto read = read_time_limits(env, ensure_time);
    if (!read.ok()) {
      return read.error();
    }
    limits = read.value();
  }

  options.list = line.has(OptionId::list);
  // False only for --bench without --test; with both flags, or neither, the checks run.
  options.run_checks = !line.has(OptionId::bench) || line.has(OptionId::test);
  options.filters = line.free;
  options.skips = line.values(OptionId::skip);
  options.exact = line.has(OptionId::exact);
  options.ignored = ignored.value();
  // Two spellings of one option; either turns capture off.
  options.capture = !line.has(OptionId::no_capture) && !line.has(OptionId::nocapture);
  options.show_output = line.has(OptionId::show_output);
  options.test_threads = threads.value();
  options.color = colors.value();
  options.format = report.value();
  options.logfile = line.value(OptionId::logfile);
  // A seed implies shuffling, so --shuffle-seed 7 works without --shuffle. With --shuffle alone
  // the seed stays empty.
  options.shuffle = line.has(OptionId::shuffle) || seed.value().has_value();
  options.shuffle_seed = seed.value();
  options.exclude_should_panic = line.has(OptionId::exclude_should_panic);
  options.fail_fast = line.has(OptionId::fail_fast);
  options.time_limits = limits;
  options.executor = chosen_executor.value();
  options.shard = shard.value();
  // An unset setting means no retries and a single run.
  options.retries = retries.value().value_or(0);
  options.repeat = repeat.value().value_or(1);
  if (skip_status.value()) {
    options.skip_status = static_cast<int>(*skip_status.value());
  }
  return options;
}

}  // namespace checkrun::detail
