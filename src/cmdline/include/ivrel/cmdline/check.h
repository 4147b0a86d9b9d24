// The check of a command tree's definition: every mistake that matching would
// pass over silently, or resolve by an accident of order, named for a person.
//
// The check is constexpr and allocates nothing, so a constant tree is checked
// where it is defined:
//
//   constexpr cmdline::Arg kArgs[] = {
//       {.id = "all", .value_name = "ALL", .long_name = "all"},
//       {.id = "any", .value_name = "ANY", .long_name = "all"},
//   };
//   constexpr cmdline::Command kStop{.name = "stop", .args = kArgs};
//   static_assert(cmdline::is_well_formed(kStop));
//
// In constant evaluation a malformed tree gives no `false` but an error naming
// the first problem's kind, its command and its argument: the evaluation fails
// in a function of the kind's name, on texts both compilers quote (g++: "in
// 'constexpr' expansion of 'cmdline::malformed::duplicate_long_name(...)'" and
// "'(((const char*)"stop") < ((const char*)"any"))' is not a constant
// expression"; clang: "in call to 'duplicate_long_name(&"stop"[0],
// &"any"[0])'"). At run time
// `check` lists every problem and `describe` words one:
//
//   for (const auto& problem : cmdline::check(kStop)) {
//     std::cerr << cmdline::describe(problem) << '\n';  // stop: argument 'any': long name
//   }                                                   // '--all' also used by 'all'
//
// Each command of the tree is checked on its own, as matching sees it: its
// arguments in order, then its groups, then the names of its subcommands, then
// each subcommand in turn.
//
// The built-ins count as taken names. Matching would let a declared `-h`,
// `--help`, `-V`, `--version` (where the command has a version) or `help`
// subcommand win, but help would still list the built-in beside it; no tree
// needs to override one, so taking a built-in's name is a mistake too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ivrel/cmdline/builtins.h"
#include "ivrel/cmdline/conversion.h"
#include "ivrel/cmdline/definition.h"

namespace cmdline {

// Every kind of problem, once, in the order checks meet them: `ProblemKind`'s enumerators, their names
// (`kind_name`) and the functions a constant evaluation fails in (`malformed::`) all come from this list;
// `describe` words each.
#define IVREL_CMDLINE_PROBLEM_KINDS(X)                                                              \
  /* A subcommand's name or alias selects an earlier sibling, or itself, already. */                \
  X(duplicate_subcommand_name)                                                                      \
  X(duplicate_argument_id)                                                                          \
  X(duplicate_long_name)                                                                            \
  X(duplicate_short_name)                                                                           \
  X(duplicate_position)                                                                             \
  /* An index past the number of positionals: the indexes are not exactly 1..n. */                  \
  X(position_gap)                                                                                   \
  /* A positional with several values takes every later word, so a later positional is never */    \
  /* reached. */                                                                                    \
  X(list_not_last)                                                                                  \
  /* `trailing` on an option or a single-valued positional: matching ignores it. */                 \
  X(trailing_without_list)                                                                          \
  /* A default that does not convert under the argument's type. */                                  \
  X(invalid_default)                                                                                \
  /* A default that is never used: a required argument is always given. */                          \
  X(required_with_default)                                                                          \
  /* A default that is never used: an absent flag is false. */                                      \
  X(flag_with_default)                                                                              \
  /* A flag typed as a number or path: a flag is boolean, so the type is never used. */             \
  X(flag_with_value_type)                                                                           \
  /* A `default_value` without `has_default`: matching never uses it. */                            \
  X(default_without_has_default)                                                                    \
  /* An argument that takes a value without a `value_name`: help shows "<>". */                     \
  X(missing_value_name)                                                                             \
  /* `multiple` on an option: an option takes one value each time it is given. */                   \
  X(multiple_on_option)                                                                             \
  /* A group member naming no argument of its command. */                                           \
  X(unknown_group_member)                                                                           \
  /* `-h`, `--help`, or `-V`, `--version` on a command with a version. */                           \
  X(shadows_builtin_option)                                                                         \
  /* A subcommand named or aliased `help`. */                                                       \
  X(shadows_help_subcommand)                                                                        \
  /* A `choice` argument without possible values: no value could ever be given. */                  \
  X(choice_without_choices)                                                                         \
  /* Possible values on an argument that is no `choice`: matching ignores them. */                  \
  X(choices_without_choice_type)                                                                    \
  /* Two possible values of one name, or one without a name. */                                     \
  X(duplicate_choice)                                                                               \
  /* A range on an argument that is no number: matching ignores it. */                              \
  X(range_without_number)                                                                           \
  /* A range whose least value is above its greatest: no value is in it. */                         \
  X(empty_range)                                                                                    \
  /* A decimal bound on an argument that is no decimal, or one that is no decimal number. */          \
  X(invalid_decimal_bound)                                                                          \
  /* An argument with neither a position nor a long or short name: it can never be given. */        \
  X(unreachable_argument)                                                                           \
  /* A positional with a long or short name: matching would fill it from an option that help */     \
  /* never shows. */                                                                                \
  X(positional_with_option_name)                                                                    \
  /* `passed_on` on anything but a trailing list. */                                                \
  X(passed_on_without_trailing_list)                                                                \
  /* A `conflicts_with` or `needs` id naming no other argument of the command. */                   \
  X(unknown_related_argument)                                                                       \
  /* `global` on a positional: only options reach down into subcommands. */                          \
  X(global_positional)                                                                              \
  /* An argument below a global one (a built-in too) with its id, long or short name: one of the */ \
  /* two could never be given or read. */                                                           \
  X(global_clash)                                                                                   \
  /* A variable on an argument that takes no value: matching never reads it. */                     \
  X(env_without_value)                                                                              \
  /* `negatable` on an argument that is no flag with a long name: there is no `--no-NAME` to give. */ \
  X(negation_without_flag)                                                                          \
  /* A negatable flag whose `--no-NAME` is another argument's long name: one of the two could */     \
  /* never be given. */                                                                             \
  X(negation_clash)                                                                                 \
  /* A value hint or completer on an argument that takes no value: there is nothing to complete. */ \
  X(completion_without_value)                                                                       \
  /* A deprecated name that says nothing to use instead: its warning could name no replacement. */   \
  X(deprecation_without_replacement)                                                                \
  /* A deprecated name the command does not take whose replacement it does not take either, so it */ \
  /* stands for nothing. */                                                                          \
  X(deprecation_unresolved)                                                                         \
  /* A removed name that the command still takes: it could not be refused. */                        \
  X(removed_name_taken)

enum class ProblemKind : std::uint8_t {
#define IVREL_CMDLINE_ENUMERATOR(kind) kind,
  IVREL_CMDLINE_PROBLEM_KINDS(IVREL_CMDLINE_ENUMERATOR)
#undef IVREL_CMDLINE_ENUMERATOR
};

/// One problem, its names as defined (long names without dashes). Which
/// fields a kind fills:
/// - subject: the argument id, subcommand name or group id at fault;
/// - name: the clashing id, long name, short name (one character) or word;
///   the default (also one without `has_default`); the group member; the built-in's long or short name or word;
///   for a clash with a global argument, "--" or "-" for `arg`'s long or short name, else the id;
/// - other: the earlier argument or subcommand it clashes with, the positional
///   a list leaves unreachable, the built-in option hidden, the global argument
///   clashed with; empty when a subcommand repeats its own word;
/// - position, positionals: the index at fault and, for a gap, how many
///   positionals the command has;
/// - type: the type a default does not convert under, or a flag's type.
struct Problem {
  ProblemKind kind{};
  /// The argument at fault, where there is one; points into the tree.
  const Arg* arg = nullptr;
  std::string_view subject{};
  std::string_view name{};
  std::string_view other{};
  std::uint16_t position = 0;
  std::uint16_t positionals = 0;
  ValueType type = ValueType::text;
};

/// The command a problem is in, with its parents up to the root. It lives on
/// the walk's stack: valid while a visitor runs, not after.
class CommandPath {
 public:
  constexpr explicit CommandPath(const Command& command,
                                 const CommandPath* parent = nullptr) noexcept
      : command_(&command), parent_(parent) {}

  [[nodiscard]] constexpr const Command& command() const noexcept { return *command_; }
  [[nodiscard]] constexpr const CommandPath* parent() const noexcept { return parent_; }

  /// The names from the root down: "ivrel live start".
  [[nodiscard]] std::string text() const;

 private:
  const Command* command_;
  const CommandPath* parent_;
};

/// A problem kept after the walk, with its command's path.
struct DefinitionProblem : Problem {
  std::string command;  ///< "ivrel live start"
};

namespace malformed {

// Not constexpr: a constant evaluation that reaches it fails.
inline void stop() noexcept {}

// One a kind, reached in a constant evaluation only for a problem of that kind, which then fails while
// the compiler shows the kind, the command and the argument at fault. Ordering two unrelated texts is
// no constant expression, and both compilers quote them: g++ "'(((const char*)"stop") < ((const
// char*)"any"))' is not a constant expression", clang "in call to 'duplicate_long_name(&"stop"[0],
// &"any"[0])'". Texts that happen to be one array fail on `stop`.
#define IVREL_CMDLINE_FAILURE(kind)                                               \
  constexpr void kind(const char* command, const char* subject) noexcept {       \
    if (command < subject || command >= subject) stop();                          \
  }
IVREL_CMDLINE_PROBLEM_KINDS(IVREL_CMDLINE_FAILURE)
#undef IVREL_CMDLINE_FAILURE

}  // namespace malformed

namespace detail {

constexpr void fail_constant_evaluation(ProblemKind kind, std::string_view command, std::string_view subject) noexcept {
  switch (kind) {
#define IVREL_CMDLINE_FAIL(name) \
  case ProblemKind::name:        \
    return malformed::name(command.data(), subject.data());
    IVREL_CMDLINE_PROBLEM_KINDS(IVREL_CMDLINE_FAIL)
#undef IVREL_CMDLINE_FAIL
  }
}

// The first argument before `args[j]` with the same `key`.
template <class Key>
constexpr const Arg* earlier_with(std::span<const Arg> args, std::size_t j, Key key) noexcept {
  for (std::size_t i = 0; i < j; ++i) {
    if (key(args[i]) == key(args[j])) return &args[i];
  }
  return nullptr;
}

// Word 0 of a subcommand is its name, the others its aliases.
constexpr std::size_t word_count(const Command& sub) noexcept { return 1 + sub.aliases.size(); }
constexpr std::string_view word_at(const Command& sub, std::size_t w) noexcept {
  return w == 0 ? sub.name : sub.aliases[w - 1];
}

// The subcommand that word `w` of `subs[s]` already selects through an earlier
// word, `subs[s]` itself included.
constexpr const Command* earlier_selected(std::span<const Command> subs, std::size_t s,
                                          std::size_t w) noexcept {
  const std::string_view word = word_at(subs[s], w);
  for (std::size_t t = 0; t <= s; ++t) {
    const std::size_t end = t == s ? w : word_count(subs[t]);
    for (std::size_t u = 0; u < end; ++u) {
      if (word_at(subs[t], u) == word) return &subs[t];
    }
  }
  return nullptr;
}

template <class Visit>
constexpr void check_names(const CommandPath& where, std::span<const Arg> args, std::size_t j,
                           Visit& visit) {
  const Arg& arg = args[j];
  if (const Arg* other = earlier_with(args, j, [](const Arg& a) { return a.id; })) {
    visit(where, {.kind = ProblemKind::duplicate_argument_id, .subject = arg.id, .name = arg.id,
                  .other = other->id});
  }
  if (!arg.long_name.empty()) {
    if (const Arg* other = earlier_with(args, j, [](const Arg& a) { return a.long_name; })) {
      visit(where, {.kind = ProblemKind::duplicate_long_name, .subject = arg.id,
                    .name = arg.long_name, .other = other->id});
    }
  }
  if (arg.short_name != '\0') {
    if (const Arg* other = earlier_with(args, j, [](const Arg& a) { return a.short_name; })) {
      visit(where, {.kind = ProblemKind::duplicate_short_name, .subject = arg.id,
                    .name = std::string_view(&arg.short_name, 1), .other = other->id});
    }
  }
  // "--no-NAME" of a negatable flag, wherever the other stands.
  if (arg.negatable && !arg.long_name.empty()) {
    for (const Arg& other : args) {
      const std::string_view name = other.long_name;
      if (name.size() == arg.long_name.size() + 3 && name.starts_with("no-") && name.substr(3) == arg.long_name) {
        visit(where, {.kind = ProblemKind::negation_clash, .subject = arg.id, .name = other.long_name,
                      .other = other.id});
      }
    }
  }
  for (const Arg& builtin : builtin_arguments(where.command())) {
    if (!arg.long_name.empty() && arg.long_name == builtin.long_name) {
      visit(where, {.kind = ProblemKind::shadows_builtin_option, .subject = arg.id,
                    .name = builtin.long_name, .other = builtin.id});
    }
    if (arg.short_name != '\0' && arg.short_name == builtin.short_name) {
      visit(where, {.kind = ProblemKind::shadows_builtin_option, .subject = arg.id,
                    .name = std::string_view(&builtin.short_name, 1), .other = builtin.id});
    }
  }
}

// The arguments of `where`, built-in ones included, against the global ones of every command above.
template <class Visit>
constexpr void check_global_clashes(const CommandPath& where, Visit& visit) {
  for (const CommandPath* above = where.parent(); above != nullptr; above = above->parent()) {
    for (const Arg& global : above->command().args) {
      if (!global.global) continue;
      const auto clash = [&](const Arg& arg, std::string_view name) {
        visit(where, {.kind = ProblemKind::global_clash, .arg = &arg, .subject = arg.id, .name = name,
                      .other = global.id});
      };
      for (const Arg& arg : where.command().args) {
        if (!arg.long_name.empty() && arg.long_name == global.long_name) {
          clash(arg, "--");
        } else if (arg.short_name != '\0' && arg.short_name == global.short_name) {
          clash(arg, "-");
        } else if (arg.id == global.id) {
          clash(arg, arg.id);
        }
      }
      // A built-in the command above lacks: `-V` where only the command below has a version.
      const auto above_builtins = builtin_arguments(above->command());
      for (const Arg& builtin : builtin_arguments(where.command())) {
        bool shared = false;
        for (const Arg& other : above_builtins) shared = shared || other.id == builtin.id;
        if (shared) continue;
        if (builtin.long_name == global.long_name) {
          clash(builtin, "--");
        } else if (builtin.short_name == global.short_name) {
          clash(builtin, "-");
        }
      }
    }
  }
}

template <class Visit>
constexpr void check_position(const CommandPath& where, std::span<const Arg> args, std::size_t j,
                              std::uint16_t positionals, Visit& visit) {
  const Arg& arg = args[j];
  if (const Arg* other = earlier_with(args, j, [](const Arg& a) { return a.index; })) {
    visit(where, {.kind = ProblemKind::duplicate_position, .subject = arg.id, .other = other->id,
                  .position = arg.index});
  }
  if (arg.index > positionals) {
    visit(where, {.kind = ProblemKind::position_gap, .subject = arg.id, .position = arg.index,
                  .positionals = positionals});
  }
  // Matching stays on a positional with several values, so no later one is reached.
  if (arg.multiple) {
    const Arg* next = nullptr;
    for (const Arg& other : args) {
      if (other.index > arg.index && (!next || other.index < next->index)) next = &other;
    }
    if (next) {
      visit(where, {.kind = ProblemKind::list_not_last, .subject = arg.id, .other = next->id,
                    .position = arg.index});
    }
  }
}

template <class Visit>
constexpr void check_default(const CommandPath& where, const Arg& arg, Visit& visit) {
  if (!arg.has_default) {
    if (!arg.default_value.empty()) {
      visit(where, {.kind = ProblemKind::default_without_has_default, .subject = arg.id,
                    .name = arg.default_value});
    }
    return;
  }
  // A flag's default is never converted: matching gives an absent flag false, an absent count 0.
  if (arg.is_flag() || arg.is_count()) {
    visit(where, {.kind = ProblemKind::flag_with_default, .subject = arg.id,
                  .name = arg.default_value});
    return;
  }
  if (arg.required) {
    visit(where, {.kind = ProblemKind::required_with_default, .subject = arg.id,
                  .name = arg.default_value});
  }
  Converted converted;
  if (convert(arg, arg.default_value, converted) != ConversionFault::none) {
    visit(where, {.kind = ProblemKind::invalid_default, .arg = &arg, .subject = arg.id,
                  .name = arg.default_value, .type = arg.type});
  }
}

// Possible values and ranges that fit the argument's type.
template <class Visit>
constexpr void check_values(const CommandPath& where, const Arg& arg, Visit& visit) {
  if (arg.value_type() == ValueType::choice) {
    if (arg.choices.empty()) visit(where, {.kind = ProblemKind::choice_without_choices, .subject = arg.id});
    for (std::size_t i = 0; i < arg.choices.size(); ++i) {
      if (is_unusable_choice(arg.choices, i)) {
        visit(where, {.kind = ProblemKind::duplicate_choice, .subject = arg.id, .name = arg.choices[i].name});
      }
    }
  } else if (!arg.choices.empty()) {
    visit(where, {.kind = ProblemKind::choices_without_choice_type, .subject = arg.id, .type = arg.value_type()});
  }
  bool bounds_valid = true;
  for (const std::string_view bound : {arg.range_min_decimal, arg.range_max_decimal}) {
    if (!bound.empty() && (arg.value_type() != ValueType::f64 || convert_decimal(bound) != ConversionFault::none)) {
      visit(where, {.kind = ProblemKind::invalid_decimal_bound, .subject = arg.id, .name = bound,
                    .type = arg.value_type()});
      bounds_valid = false;
    }
  }
  if (arg.has_range) {
    if (!is_number(arg.value_type())) {
      visit(where, {.kind = ProblemKind::range_without_number, .subject = arg.id, .type = arg.value_type()});
    } else if (arg.value_type() == ValueType::f64
                   ? bounds_valid && compare_decimals(decimal_min(arg).view(), decimal_max(arg).view()) > 0
                   : arg.range_min > arg.range_max) {
      visit(where, {.kind = ProblemKind::empty_range, .arg = &arg, .subject = arg.id});
    }
  }
}

// Fields that contradict what the argument is.
template <class Visit>
constexpr void check_form(const CommandPath& where, const Arg& arg, Visit& visit) {
  // Text is also the type left unset, so only a type set on purpose contradicts a flag.
  if (arg.is_flag() && arg.type != ValueType::text && arg.type != ValueType::boolean) {
    visit(where, {.kind = ProblemKind::flag_with_value_type, .subject = arg.id, .type = arg.type});
  }
  if (arg.takes_value() && arg.value_name.empty()) {
    visit(where, {.kind = ProblemKind::missing_value_name, .subject = arg.id});
  }
  // Help would show "<V>..." on an option that matching lets take one value per occurrence.
  if (arg.multiple && !arg.is_positional()) {
    visit(where, {.kind = ProblemKind::multiple_on_option, .subject = arg.id});
  }
  if (!arg.is_positional() && arg.long_name.empty() && arg.short_name == '\0') {
    visit(where, {.kind = ProblemKind::unreachable_argument, .subject = arg.id});
  }
  if (arg.is_positional() && (!arg.long_name.empty() || arg.short_name != '\0')) {
    visit(where, {.kind = ProblemKind::positional_with_option_name, .subject = arg.id,
                  .name = arg.long_name.empty() ? std::string_view(&arg.short_name, 1) : arg.long_name});
  }
  if (arg.global && arg.is_positional()) visit(where, {.kind = ProblemKind::global_positional, .subject = arg.id});
  if (!arg.env.empty() && !arg.takes_value()) {
    visit(where, {.kind = ProblemKind::env_without_value, .subject = arg.id, .name = arg.env});
  }
  if (arg.negatable && (!arg.is_flag() || arg.long_name.empty())) {
    visit(where, {.kind = ProblemKind::negation_without_flag, .subject = arg.id});
  }
  if ((arg.hint != ValueHint::none || arg.complete != nullptr) && !arg.takes_value()) {
    visit(where, {.kind = ProblemKind::completion_without_value, .subject = arg.id});
  }
  if (arg.passed_on && !(arg.is_positional() && arg.multiple && arg.trailing)) {
    visit(where, {.kind = ProblemKind::passed_on_without_trailing_list, .subject = arg.id});
  }
  for (const std::span<const std::string_view> related : {arg.conflicts_with, arg.needs}) {
    for (const std::string_view id : related) {
      bool found = false;
      for (const Arg& other : where.command().args) found = found || (other.id == id && &other != &arg);
      if (!found) visit(where, {.kind = ProblemKind::unknown_related_argument, .subject = arg.id, .name = id});
    }
  }
}

template <class Visit>
constexpr void check_groups(const CommandPath& where, Visit& visit) {
  const Command& command = where.command();
  for (const ArgGroup& group : command.groups) {
    for (const std::string_view member : group.members) {
      bool found = false;
      for (const Arg& arg : command.args) found = found || arg.id == member;
      if (!found) {
        visit(where, {.kind = ProblemKind::unknown_group_member, .subject = group.id,
                      .name = member});
      }
    }
  }
}

template <class Visit>
constexpr void check_subcommand_names(const CommandPath& where, Visit& visit) {
  const std::span<const Command> subs = where.command().subcommands;
  for (std::size_t s = 0; s < subs.size(); ++s) {
    for (std::size_t w = 0; w < word_count(subs[s]); ++w) {
      const std::string_view word = word_at(subs[s], w);
      if (const Command* other = earlier_selected(subs, s, w)) {
        const std::string_view other_name = other == &subs[s] ? std::string_view() : other->name;
        visit(where, {.kind = ProblemKind::duplicate_subcommand_name, .subject = subs[s].name,
                      .name = word, .other = other_name});
      }
      for (const Command& builtin : builtin_subcommands(where.command())) {
        if (word == builtin.name) {
          visit(where, {.kind = ProblemKind::shadows_help_subcommand, .subject = subs[s].name,
                        .name = word});
        }
      }
    }
  }
}

// Whether `command` takes `word` as it is typed: an option's "--name" or "-n" (built-ins too), or a
// subcommand's name or alias.
constexpr bool takes_word(const Command& command, std::string_view word) {
  for (const Arg& arg : arguments(command)) {
    if (word.size() > 2 && word.starts_with("--") && word.substr(2) == arg.long_name) return true;
    if (word.size() == 2 && word[0] == '-' && arg.short_name != '\0' && word[1] == arg.short_name) return true;
  }
  return find_subcommand(command, word) != nullptr;
}

template <class Visit>
constexpr void check_deprecations(const CommandPath& where, Visit& visit) {
  const Command& command = where.command();
  if (command.deprecated == nullptr) return;
  for (const Deprecation& deprecation : command.deprecated->names) {
    if (!deprecation.removed && deprecation.replacement.empty()) {
      visit(where, {.kind = ProblemKind::deprecation_without_replacement, .subject = deprecation.name});
    }
    const bool taken = takes_word(command, deprecation.name);
    if (deprecation.removed && taken) {
      visit(where, {.kind = ProblemKind::removed_name_taken, .subject = deprecation.name});
    } else if (!deprecation.removed && !taken && !deprecation.replacement.empty() &&
               !takes_word(command, deprecation.replacement)) {
      visit(where, {.kind = ProblemKind::deprecation_unresolved, .subject = deprecation.name,
                    .name = deprecation.replacement});
    }
  }
}

template <class Visit>
constexpr void check_command(const CommandPath& where, Visit& visit) {
  const std::span<const Arg> args = where.command().args;
  std::uint16_t positionals = 0;
  for (const Arg& arg : args) {
    if (arg.is_positional()) ++positionals;
  }
  for (std::size_t j = 0; j < args.size(); ++j) {
    check_names(where, args, j, visit);
    if (args[j].is_positional()) check_position(where, args, j, positionals, visit);
    if (args[j].trailing && !(args[j].is_positional() && args[j].multiple)) {
      visit(where, {.kind = ProblemKind::trailing_without_list, .subject = args[j].id});
    }
    check_values(where, args[j], visit);
    check_default(where, args[j], visit);
    check_form(where, args[j], visit);
  }
  check_global_clashes(where, visit);
  check_groups(where, visit);
  check_subcommand_names(where, visit);
  check_deprecations(where, visit);
  for (const Command& sub : where.command().subcommands) {
    check_command(CommandPath(sub, &where), visit);
  }
}

}  // namespace detail

/// Hands every problem of the tree under `root` to `visit(const CommandPath&,
/// const Problem&)`, in the order the header comment gives.
template <class Visit>
constexpr void for_each_problem(const Command& root, Visit&& visit) {
  detail::check_command(CommandPath(root), visit);
}

/// Whether the tree under `root` has no problem. In constant evaluation a
/// problem is a compile error naming its kind rather than `false`.
[[nodiscard]] constexpr bool is_well_formed(const Command& root) {
  bool well_formed = true;
  for_each_problem(root, [&](const CommandPath& where, const Problem& problem) {
    if (std::is_constant_evaluated()) {
      detail::fail_constant_evaluation(problem.kind, where.command().name, problem.subject);
    }
    well_formed = false;
  });
  return well_formed;
}

class CheckedTree;
namespace detail {
template <const Command& Root>
constexpr CheckedTree check_constant();
}  // namespace detail

/// Thrown by `CheckedTree::check` for a tree with problems: a fault of the program, worded for
/// its developer, one described problem a line.
class MalformedTree : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// A command tree that has passed the definition check: the only kind of tree `parse` matches
/// (parse.h), so that no mistake of a tree reaches a user as a failure of the input.
///
/// A constant tree is checked at compile time, where `parse` is called with it, or once as
/// `cmdline::checked<kRoot>`, a constant that another file may share:
///
///   auto parsed = cmdline::parse(kRoot, args);             // kRoot checked here
///   constexpr cmdline::CheckedTree kTree = cmdline::checked<kRoot>;
///
/// A mistake does not compile. Through `checked`, both compilers name its kind, its command and
/// its argument ("malformed_tree<cmdline::ProblemKind::duplicate_long_name,
/// cmdline::detail::Label{"tool stop"}, cmdline::detail::Label{"any"}>"). A tree made at run time
/// is checked once by `CheckedTree::check`, never on each parse.
class CheckedTree {
 public:
  /// `root`, checked in constant evaluation: it must be a constant tree.
  consteval CheckedTree(const Command& root) : root_(&root) {  // NOLINT: implicit, so that `parse(kRoot, ...)` checks
    static_cast<void>(is_well_formed(root));  // in constant evaluation, a problem fails to compile
  }

  /// `root`, a tree made at run time, checked once; throws MalformedTree listing every problem.
  [[nodiscard]] static CheckedTree check(const Command& root);

  [[nodiscard]] constexpr const Command& root() const noexcept { return *root_; }

 private:
  struct Trusted {};
  constexpr CheckedTree(const Command& root, Trusted) noexcept : root_(&root) {}
  template <const Command& Root>
  friend constexpr CheckedTree detail::check_constant();

  const Command* root_;
};

namespace detail {

// A name in a template argument, which compilers print in full: "Label{"tool stop"}".
struct Label {
  char text[64]{};
  constexpr void append(std::string_view part) noexcept {
    std::size_t at = 0;
    while (at < sizeof text - 1 && text[at] != '\0') ++at;
    for (const char c : part) {
      if (at == sizeof text - 1) break;
      text[at++] = c;
    }
  }
};

struct FirstProblem {
  bool found = false;
  ProblemKind kind{};
  Label command;
  Label subject;
};

constexpr void append_path(Label& label, const CommandPath& where) noexcept {
  if (where.parent() != nullptr) {
    append_path(label, *where.parent());
    label.append(" ");
  }
  label.append(where.command().name);
}

constexpr FirstProblem first_problem(const Command& root) noexcept {
  FirstProblem first;
  for_each_problem(root, [&first](const CommandPath& where, const Problem& problem) {
    if (first.found) return;
    first.found = true;
    first.kind = problem.kind;
    append_path(first.command, where);
    first.subject.append(problem.subject);
  });
  return first;
}

// Instantiated only for a malformed tree: the compiler's message shows the arguments.
template <ProblemKind Kind, Label Command, Label Subject>
struct malformed_tree {
  static_assert(Kind != Kind, "a malformed command tree: its kind, command and argument (or subcommand or group) "
                              "are this template's arguments");
};

template <const Command& Root>
constexpr CheckedTree check_constant() {
  constexpr FirstProblem problem = first_problem(Root);
  if constexpr (problem.found) {
    [[maybe_unused]] malformed_tree<problem.kind, problem.command, problem.subject> failure;
    static_assert(is_well_formed(Root));  // clang's notes on this name the argument as it stands
  }
  return CheckedTree(Root, CheckedTree::Trusted{});
}

}  // namespace detail

/// `Root`, a constant tree, checked once where this is used; a mistake fails to compile naming
/// its kind, command and argument.
template <const Command& Root>
inline constexpr CheckedTree checked = detail::check_constant<Root>();

/// Every problem of the tree under `root`, in the order of `for_each_problem`.
[[nodiscard]] std::vector<DefinitionProblem> check(const Command& root);

/// A problem for a person, naming its command path and what is at fault:
/// "ivrel live start: argument 'x': long name '--x' also used by 'y'".
[[nodiscard]] std::string describe(const DefinitionProblem& problem);

/// The kind's name as written in ProblemKind: "duplicate_long_name".
[[nodiscard]] std::string_view kind_name(ProblemKind kind) noexcept;

}  // namespace cmdline
