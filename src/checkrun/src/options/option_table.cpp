/*
 * Holds the single list of options and finds rows in it by id, long name or short character. Each
 * lookup scans from the front and takes the first match, so ids and non-empty spellings have to
 * stay unique. Row order is visible to users: the help prints rows in this order, and
 * parse_options names the first experimental option in it when -Z unstable-options is absent.
 */
#include "options/option_table.h"

#include <algorithm>
#include <array>

namespace checkrun::detail {

namespace {

// Fields are positional, and the two adjacent booleans are easy to swap: the first is repeatable,
// the second experimental. Thus skip has true, false and report-time has false, true. An empty
// value name marks a flag, and '\0' means there is no short form. The array's size is deduced, so
// a new row needs no count adjusted. Setting the experimental flag is enough to move a row to the
// help's second section and to make parse_options demand -Z unstable-options.
constexpr std::array known_options{
    OptionSpec{OptionId::include_ignored, "include-ignored", '\0', "", false, false,
               "Run ignored and not ignored checks"},
    OptionSpec{OptionId::ignored, "ignored", '\0', "", false, false, "Run only ignored checks"},
    OptionSpec{OptionId::test, "test", '\0', "", false, false, "Run checks and not benchmarks (the default)"},
    OptionSpec{OptionId::bench, "bench", '\0', "", false, false,
               "Run benchmarks instead of checks; there are none, so every check is reported ignored"},
    OptionSpec{OptionId::list, "list", '\0', "", false, false, "List the selected checks instead of running them"},
    OptionSpec{OptionId::help, "help", 'h', "", false, false, "Print this help and exit"},
    OptionSpec{OptionId::logfile, "logfile", '\0', "PATH", false, false,
               "Also write one line per finished check to PATH (deprecated)"},
    OptionSpec{OptionId::no_capture, "no-capture", '\0', "", false, false,
               "Let checks write to standard output and error as they run"},
    OptionSpec{OptionId::nocapture, "nocapture", '\0', "", false, false, "Deprecated, use `--no-capture`."},
    OptionSpec{OptionId::test_threads, "test-threads", '\0', "n_threads", false, false,
               "Number of worker threads running checks"},
    OptionSpec{OptionId::skip, "skip", '\0', "FILTER", true, false,
               "Skip checks whose names contain FILTER; may be given several times"},
    OptionSpec{OptionId::quiet, "quiet", 'q', "", false, false,
               "One character per check instead of one line; same as --format terse"},
    OptionSpec{OptionId::exact, "exact", '\0', "", false, false,
               "Filters must equal a check's name instead of being contained in it"},
    OptionSpec{OptionId::color, "color", '\0', "auto|always|never", false, false,
               "Colour the results; auto colours when standard output is a terminal and checks run serially"},
    OptionSpec{OptionId::format, "format", '\0', "pretty|terse|json|junit", false, false,
               "Report format; json and junit are experimental"},
    OptionSpec{OptionId::show_output, "show-output", '\0', "", false, false,
               "Also print the captured output of checks that passed"},
    OptionSpec{OptionId::unstable, "", 'Z', "unstable-options", false, false,
               "Allow the experimental options below (needs CHECKRUN_UNSTABLE_OPTIONS=1)"},
    OptionSpec{OptionId::report_time, "report-time", '\0', "", false, true,
               "Show the time each check took, against its limits (CHECKRUN_TEST_TIME_*)"},
    OptionSpec{OptionId::ensure_time, "ensure-time", '\0', "", false, true,
               "Fail checks that take longer than their limit; implies --report-time"},
    OptionSpec{OptionId::shuffle, "shuffle", '\0', "", false, true, "Run checks in random order"},
    OptionSpec{OptionId::shuffle_seed, "shuffle-seed", '\0', "SEED", false, true,
               "Run checks in the random order given by SEED"},
    OptionSpec{OptionId::force_run_in_process, "force-run-in-process", '\0', "", false, true,
               "Run checks in this process, also where each would run in a process of its own"},
    OptionSpec{OptionId::exclude_should_panic, "exclude-should-panic", '\0', "", false, true,
               "Leave out checks that pass only by failing"},
    OptionSpec{OptionId::fail_fast, "fail-fast", '\0', "", false, true,
               "Start no new check after the first failure"},
};

}  // namespace

// The span refers to a constant array with static lifetime, so callers may keep it or references
// to its rows.
std::span<const OptionSpec> option_table() { return known_options; }

// The search result is dereferenced without a comparison with end(), so a new OptionId needs its
// row in the table at the same time. The reference stays valid for the whole program.
const OptionSpec& option_spec(OptionId id) {
  // Every id has a row: the table is complete by construction of OptionId.
  return *std::find_if(known_options.begin(), known_options.end(),
                       [id](const OptionSpec& spec) { return spec.id == id; });
}

std::optional<OptionSpec> find_long_option(std::string_view name) {
  // The row for -Z has an empty long name, so an empty search text would match it and make a bare
  // "--" look like that option.
  if (name.empty()) {
    return std::nullopt;
  }
  const auto* found = std::find_if(known_options.begin(), known_options.end(),
                                   [name](const OptionSpec& spec) { return spec.long_name == name; });
  // The row is copied, but its string views still point at string literals and stay valid.
  return found == known_options.end() ? std::nullopt : std::optional{*found};
}

std::optional<OptionSpec> find_short_option(std::string_view character) {
  // Takes text rather than a char so that a character of several bytes can be passed whole; it
  // matches nothing, as all short names are single bytes. The check also keeps front() from being
  // called on empty text.
  if (character.size() != 1) {
    return std::nullopt;
  }
  const auto* found = std::find_if(known_options.begin(), known_options.end(), [character](const OptionSpec& spec) {
    // '\0' in a row stands for "no short form". Without this test an argument holding a NUL byte
    // would match the first such row, include-ignored.
    return spec.short_name != '\0' && spec.short_name == character.front();
  });
  return found == known_options.end() ? std::nullopt : std::optional{*found};
}

}  // namespace checkrun::detail
