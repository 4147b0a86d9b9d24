// Command definitions: plain constant data describing a command tree.
//
// A tree is built from aggregates, usually as `constexpr` arrays, and handed
// to `cmdline::parse`. Nothing here is mutated by parsing, so one tree may
// serve any number of concurrent parses. The forms of forms.h make the usual
// arguments and read them back in their own types; a test compiles and runs
// the indented lines below as they stand:
//
//   constexpr auto kPin = cmdline::flag("pin").help("Pinned notes only");
//   constexpr auto kTags = cmdline::repeated_option("tag", "TAG").short_name('t');
//   constexpr auto kLimit =
//       cmdline::option<cmdline::ValueType::u32>("limit", "N").default_value("10");
//   constexpr auto kFrom = cmdline::positional("from", "FROM", 1);
//   constexpr cmdline::Arg kArgs[] = {kPin, kTags, kLimit, kFrom};
//   constexpr cmdline::Command kList{.name = "list", .about = "Lists notes", .args = kArgs};
//   static_assert(cmdline::is_well_formed(kList));
//
//   int list(std::span<const std::string_view> args) {  // {"list", "-t", "work", "inbox"}
//     auto parsed = cmdline::parse(kList, args);
//     if (!parsed) return report(parsed.error());
//     const cmdline::ArgMatches matches = parsed->root();
//     bool pin = matches.get(kPin);                                // false
//     std::vector<std::string_view> tags = matches.get(kTags);     // {"work"}
//     std::uint32_t limit = matches.get(kLimit);                   // 10
//     std::optional<std::string_view> from = matches.get(kFrom);   // "inbox"
//     return show_notes(pin, tags, limit, from);
//   }
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace cmdline {

struct PrefixInference;
struct ExternalSubcommands;
struct DeprecationHandling;
struct CompletionRequest;
class Candidates;

/// Gives, at run time, the candidates for a value at the cursor of a command line being completed
/// (run_time_completion.h): ids and names that no script written at build time can know.
using Completer = void (*)(const CompletionRequest& request, Candidates& candidates);

/// What a value names, for a shell to complete it by its own means where the tree lists no candidates.
enum class ValueHint : std::uint8_t {
  none,        ///< a `path` value completes as a file name, any other as nothing
  file,        ///< a file name
  directory,   ///< a folder's name
  executable,  ///< the name of a file that may be run
  command,     ///< a program found on PATH
  host,        ///< a host's name
  user,        ///< a user's name
  url,         ///< a URL
};

/// The type a value is converted to while matching; read back under the same type only. The signed
/// and decimal kinds also take a word that starts with '-' as a value; `choice` is one of the
/// argument's `choices`, read back as its place among them.
enum class ValueType : std::uint8_t { text, boolean, u64, u32, path, i64, i32, f64, choice };

/// One possible value of a `choice` argument, with what it means for help and completion.
struct Choice {
  std::string_view name{};
  std::string_view help{};
};

/// What an argument does with the values it is given.
enum class Action : std::uint8_t {
  store,     ///< keeps the one value given; an option given twice is an error
  set_true,  ///< a flag: true when present, false when absent; boolean whatever `type` says
  append,    ///< keeps every value given, in order; the only way an option may be repeated
  help,      ///< shows the command's help; nothing is kept
  version,   ///< shows the command's version; nothing is kept
  count,     ///< a flag that may be repeated: how many times it was given (`-vvv` is 3), as a u64
};

/// One argument: positional when it has an `index`, else an option or flag.
struct Arg {
  std::string_view id{};
  std::string_view value_name{};
  std::string_view long_name{};  ///< without dashes; empty for a positional
  char short_name = '\0';      ///< '\0' when there is none
  std::uint16_t index = 0;     ///< 1-based position; 0 for options and flags
  bool required = false;
  bool has_default = false;
  std::string_view default_value{};  ///< converted by the same rule as a typed value
  Action action = Action::store;
  /// Positionals only: takes its word and every later positional word, so it stands last.
  /// Options are still recognised between its values. An option takes one value each time it
  /// is given, whatever this says; one given again needs `Action::append` instead.
  bool multiple = false;
  /// A `multiple` positional only: once it has its first value, every later word is a value,
  /// options and "--" included, as for a command line handed on to another program. A last
  /// positional list that still sees options is `multiple` without `trailing`.
  bool trailing = false;
  /// A trailing list only: it takes every later word as it is from the moment the positionals
  /// before it have their values, not only from its own first value, so that a command line
  /// handed on to another program keeps its options: `exec ls --help` gives ls its `--help`.
  bool passed_on = false;
  ValueType type = ValueType::text;
  std::string_view help{};
  /// The possible values of a `choice` argument, in the order of the enumeration they are read as.
  std::span<const Choice> choices{};
  /// Ids of arguments of the same command that may not be given with this one, either way round.
  std::span<const std::string_view> conflicts_with{};
  /// Ids of arguments of the same command that must be given on the command line with this one.
  std::span<const std::string_view> needs{};
  /// A number argument only (an integer or a decimal): its value must lie in [range_min, range_max].
  bool has_range = false;
  std::int64_t range_min = 0;
  std::int64_t range_max = 0;
  /// A decimal argument's bound as a decimal number ("0.5"), which then stands for range_min or
  /// range_max; help shows it as written, and values are held against it exactly, not as rounded.
  std::string_view range_min_decimal{};
  std::string_view range_max_decimal{};
  /// An option only: also accepted after any of its command's subcommands, at any depth, and read
  /// from the matches of any of them; each subcommand's help lists it.
  bool global = false;
  /// The environment variable that gives the value when the command line does not; empty for none.
  /// It comes before the default; help shows "[env: NAME=value]".
  std::string_view env{};
  /// Help shows the variable without its value, "[env: NAME]", as for a secret.
  bool hide_env_value = false;
  /// A flag with a long name only: `--no-NAME` is accepted too and sets it false, the last of the two given
  /// winning; help shows "--[no-]NAME".
  bool negatable = false;
  /// A value only: what the value names, for completion; help and matching do not read it.
  ValueHint hint = ValueHint::none;
  /// A value only: the function that gives its candidates when a shell completes it; the scripts ask the
  /// program for them, and offer nothing else for the value.
  Completer complete = nullptr;

  [[nodiscard]] constexpr bool is_positional() const noexcept { return index != 0; }
  [[nodiscard]] constexpr bool is_flag() const noexcept { return action == Action::set_true; }
  /// Whether it counts how often it is given.
  [[nodiscard]] constexpr bool is_count() const noexcept { return action == Action::count; }
  /// The type its values are matched and read under: a flag is boolean and a count u64, whatever
  /// `type` says.
  [[nodiscard]] constexpr ValueType value_type() const noexcept {
    return is_flag() ? ValueType::boolean : is_count() ? ValueType::u64 : type;
  }
  /// Whether it is given a value; a flag, help and version are not.
  [[nodiscard]] constexpr bool takes_value() const noexcept {
    return action == Action::store || action == Action::append;
  }
  /// Whether it asks for a text instead of a result.
  [[nodiscard]] constexpr bool is_request() const noexcept {
    return action == Action::help || action == Action::version;
  }

  /// Whether a word that starts with '-' followed by a digit or '.' is one of its values.
  [[nodiscard]] constexpr bool takes_negative_numbers() const noexcept {
    const ValueType read_as = value_type();
    return read_as == ValueType::i64 || read_as == ValueType::i32 || read_as == ValueType::f64;
  }

  friend constexpr bool operator==(const Arg& a, const Arg& b) noexcept {
    return a.id == b.id && a.value_name == b.value_name && a.long_name == b.long_name &&
           a.short_name == b.short_name && a.index == b.index && a.required == b.required &&
           a.has_default == b.has_default && a.default_value == b.default_value && a.action == b.action &&
           a.multiple == b.multiple && a.trailing == b.trailing && a.passed_on == b.passed_on &&
           a.type == b.type && a.help == b.help &&
           a.choices.data() == b.choices.data() && a.choices.size() == b.choices.size() &&
           a.conflicts_with.data() == b.conflicts_with.data() && a.conflicts_with.size() == b.conflicts_with.size() &&
           a.needs.data() == b.needs.data() && a.needs.size() == b.needs.size() &&
           a.has_range == b.has_range && a.range_min == b.range_min && a.range_max == b.range_max &&
           a.range_min_decimal == b.range_min_decimal && a.range_max_decimal == b.range_max_decimal &&
           a.global == b.global && a.env == b.env && a.hide_env_value == b.hide_env_value &&
           a.negatable == b.negatable && a.hint == b.hint && a.complete == b.complete;
  }
};

/// A named set of arguments; constrains matching only when required or exclusive.
struct ArgGroup {
  std::string_view id{};
  std::span<const std::string_view> members{};
  bool multiple = true;   ///< members may be given together
  bool required = false;  ///< at least one member must be given
};

/// A name on its way out, or gone, and what to use instead: a word of the command that lists it, an
/// option's ("--colour", "-c") or a subcommand's name or alias ("rm").
///   - a name the command takes still works, warns once (`ParseResult::warnings`), and is left out of
///     help, manual pages and completion: an argument whose every name is listed, a subcommand whose
///     name is;
///   - a name it does not take stands for `replacement`, a word it does take, and warns the same way;
///   - a `removed` one is refused, naming the replacement where there is one.
struct Deprecation {
  std::string_view name{};
  std::string_view replacement{};  ///< as it is typed: "--color", "remove"; for a removed one, any words
  bool removed = false;
};

/// How matching, help and completion treat deprecated names; only a program that lists some links it.
extern const DeprecationHandling deprecation_handling;

/// A command's deprecated names, for `.deprecated = &kDeprecated`:
///   constexpr cmdline::Deprecation kOldNames[] = {{.name = "--colour", .replacement = "--color"}};
///   constexpr cmdline::Deprecations kDeprecated{kOldNames};
struct Deprecations {
  std::span<const Deprecation> names{};
  const DeprecationHandling* handling = &deprecation_handling;
};

/// A command with its arguments and subcommands.
struct Command {
  std::string_view name{};
  std::string_view about{};
  std::string_view version{};  ///< empty: no version request on this command
  std::span<const std::string_view> aliases{};  ///< hidden aliases, resolved to `name`
  bool hidden = false;
  bool help_on_missing_input = false;  ///< no words after the command name shows its help
  bool subcommand_required = false;
  /// `&cmdline::prefixes` (prefixes.h): here and in every command below, a word that only starts a
  /// subcommand's or a long option's name selects it where nothing else starts so (`inst` for `install`,
  /// `--dry` for `--dry-run`); null: names are taken whole only.
  const PrefixInference* infer_prefixes = nullptr;
  /// `&cmdline::plugins` (external.h): a word where a subcommand may come that names none runs the program
  /// PATH-NAME found on PATH (PATH: the command's path, "pkg" or "pkg-remote") with the words after it, and
  /// help lists those found; null: an unknown subcommand is refused.
  const ExternalSubcommands* external_subcommands = nullptr;
  std::span<const ArgGroup> groups{};
  std::span<const Arg> args{};
  std::span<const Command> subcommands{};
  /// Names of options and subcommands here that are going away, or gone; null: none.
  const Deprecations* deprecated = nullptr;

  [[nodiscard]] constexpr bool has_subcommands() const noexcept { return !subcommands.empty(); }
};

}  // namespace cmdline
