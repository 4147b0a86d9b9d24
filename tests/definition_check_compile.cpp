// A tree checked where it is defined, built by CTest only: with
// IVREL_BROKEN_<kind> defined, one line of the tree makes that mistake and the
// build must fail naming the kind; with none the same file must build, so that
// a failure cannot have another cause.
#include "ivrel/cmdline/check.h"

namespace {

using cmdline::Action;
using cmdline::Arg;
using cmdline::Command;
using cmdline::ValueType;

// Each variant uses one of these at most.
[[maybe_unused]] constexpr cmdline::Choice kModes[] = {{"fast"}, {"slow"}};
// The name is repeated on purpose. The variant that uses this list still has type choice and a
// non-empty list, so the repeated "fast" is the one thing wrong with it.
[[maybe_unused]] constexpr cmdline::Choice kModesTwice[] = {{"fast"}, {"fast"}};

// Each #if group stands for one argument and ends in an #else with the sound form of it, so the
// groups vary independently and a macro touches a single group. A broken line keeps the rest
// valid: duplicate_long_name gives "any" the long name "all" but leaves its id alone, and
// empty_range asks for a minimum of 2 and a maximum of 1, which no integer meets. Designators must
// follow the order in which Arg declares its fields, or the build fails for a reason that has
// nothing to do with the check.
constexpr Arg stop_args[] = {
#if defined(IVREL_BROKEN_choice_without_choices)
    {.id = "mode", .value_name = "MODE", .long_name = "mode", .type = ValueType::choice},
#elif defined(IVREL_BROKEN_choices_without_choice_type)
    {.id = "mode", .value_name = "MODE", .long_name = "mode", .choices = kModes},
#elif defined(IVREL_BROKEN_duplicate_choice)
    {.id = "mode", .value_name = "MODE", .long_name = "mode", .type = ValueType::choice, .choices = kModesTwice},
#elif defined(IVREL_BROKEN_range_without_number)
    {.id = "mode", .value_name = "MODE", .long_name = "mode", .type = ValueType::path, .has_range = true,
     .range_min = 1, .range_max = 2},
#elif defined(IVREL_BROKEN_invalid_decimal_bound)
    {.id = "mode", .value_name = "MODE", .long_name = "mode", .type = ValueType::f64, .has_range = true,
     .range_min_decimal = "0,5", .range_max_decimal = "1.5"},
#elif defined(IVREL_BROKEN_empty_range)
    {.id = "mode", .value_name = "MODE", .long_name = "mode", .type = ValueType::i32, .has_range = true,
     .range_min = 2, .range_max = 1},
#else
    {.id = "mode", .value_name = "MODE", .long_name = "mode", .type = ValueType::choice, .choices = kModes},
#endif
#if defined(IVREL_BROKEN_flag_with_value_type)
    {.id = "all", .value_name = "ALL", .long_name = "all", .action = Action::set_true,
     .type = ValueType::u64},
#else
    {.id = "all", .value_name = "ALL", .long_name = "all", .action = Action::set_true,
     .type = ValueType::boolean},
#endif
#if defined(IVREL_BROKEN_duplicate_long_name)
    {.id = "any", .value_name = "ANY", .long_name = "all", .action = Action::set_true,
     .type = ValueType::boolean},
#else
    {.id = "any", .value_name = "ANY", .long_name = "any", .action = Action::set_true,
     .type = ValueType::boolean},
#endif
#if defined(IVREL_BROKEN_invalid_default)
    {.id = "limit", .value_name = "N", .long_name = "limit", .has_default = true,
     .default_value = "ten", .type = ValueType::u32},
#elif defined(IVREL_BROKEN_default_without_has_default)
    {.id = "limit", .value_name = "N", .long_name = "limit", .default_value = "10",
     .type = ValueType::u32},
#elif defined(IVREL_BROKEN_missing_value_name)
    {.id = "limit", .long_name = "limit", .has_default = true, .default_value = "10",
     .type = ValueType::u32},
#elif defined(IVREL_BROKEN_multiple_on_option)
    {.id = "limit", .value_name = "N", .long_name = "limit", .has_default = true,
     .default_value = "10", .multiple = true, .type = ValueType::u32},
#elif defined(IVREL_BROKEN_trailing_without_list)
    {.id = "limit", .value_name = "N", .long_name = "limit", .has_default = true,
     .default_value = "10", .trailing = true, .type = ValueType::u32},
#else
    {.id = "limit", .value_name = "N", .long_name = "limit", .has_default = true,
     .default_value = "10", .type = ValueType::u32},
#endif
    {.id = "id", .value_name = "ID", .index = 1},
#if defined(IVREL_BROKEN_duplicate_position)
    {.id = "reason", .value_name = "REASON", .index = 1},
#else
    {.id = "reason", .value_name = "REASON", .index = 2},
#endif
};
// No argument in this tree goes by this name, and none may be added under it, or
// unknown_related_argument would have nothing unknown to refer to.
[[maybe_unused]] constexpr std::string_view kGhost[] = {"ghost"};

// Two variants need more than one argument to go wrong. In negation_clash the negatable "tag" also
// answers to --no-tag, which the second entry takes as its own long name. In global_clash "quiet"
// takes the short name 'v', which clashes only because the root's global "verbose" has it too.
constexpr Arg start_args[] = {
#if defined(IVREL_BROKEN_unreachable_argument)
    {.id = "tag", .value_name = "TAG"},
#elif defined(IVREL_BROKEN_positional_with_option_name)
    {.id = "tag", .value_name = "TAG", .long_name = "tag", .index = 1},
#elif defined(IVREL_BROKEN_passed_on_without_trailing_list)
    {.id = "tag", .value_name = "TAG", .long_name = "tag", .passed_on = true},
#elif defined(IVREL_BROKEN_unknown_related_argument)
    {.id = "tag", .value_name = "TAG", .long_name = "tag", .conflicts_with = kGhost},
#elif defined(IVREL_BROKEN_global_positional)
    {.id = "tag", .value_name = "TAG", .index = 1, .global = true},
#elif defined(IVREL_BROKEN_env_without_value)
    {.id = "tag", .long_name = "tag", .action = Action::set_true, .type = ValueType::boolean, .env = "TAG"},
#elif defined(IVREL_BROKEN_negation_without_flag)
    {.id = "tag", .value_name = "TAG", .long_name = "tag", .negatable = true},
#elif defined(IVREL_BROKEN_negation_clash)
    {.id = "tag", .long_name = "tag", .action = Action::set_true, .type = ValueType::boolean, .negatable = true},
    {.id = "no-tag", .long_name = "no-tag", .action = Action::set_true, .type = ValueType::boolean},
#elif defined(IVREL_BROKEN_completion_without_value)
    {.id = "tag", .long_name = "tag", .action = Action::set_true, .type = ValueType::boolean,
     .hint = cmdline::ValueHint::file},
#elif defined(IVREL_BROKEN_global_clash)
    {.id = "quiet", .long_name = "quiet", .short_name = 'v', .action = Action::set_true, .type = ValueType::boolean},
#else
    {.id = "tag", .value_name = "TAG", .long_name = "tag", .env = "TAG"},
#endif
};
// Other parts of the tree lean on both names here: the sound deprecation points to --verbose,
// removed_name_taken needs it still in use, and global_clash needs the short name 'v' on a global
// argument.
constexpr Arg root_args[] = {
    {.id = "verbose", .long_name = "verbose", .short_name = 'v', .action = Action::set_true,
     .type = ValueType::boolean, .global = true},
};
constexpr Command commands[] = {{.name = "stop", .args = stop_args}, {.name = "start", .args = start_args}};
// One entry remains in every variant, since an array cannot be empty. "--louder" must stay a name
// that no argument takes, or deprecation_unresolved would resolve.
constexpr cmdline::Deprecation deprecated[] = {
#if defined(IVREL_BROKEN_deprecation_without_replacement)
    {.name = "--loud"},
#elif defined(IVREL_BROKEN_deprecation_unresolved)
    {.name = "--loud", .replacement = "--louder"},
#elif defined(IVREL_BROKEN_removed_name_taken)
    {.name = "--verbose", .replacement = "-v", .removed = true},
#else
    {.name = "--loud", .replacement = "--verbose"},
#endif
};
// At namespace scope, so that it has static storage: the constexpr root below holds its address,
// which is a constant expression only then.
constexpr cmdline::Deprecations deprecations{deprecated};
constexpr Command root{.name = "tool", .args = root_args, .subcommands = commands, .deprecated = &deprecations};

// Evaluated while compiling, so nothing here needs to run. With no macro defined it must hold,
// which means every #else line above has to satisfy any rule added to the check.
static_assert(cmdline::is_well_formed(root));

}  // namespace
