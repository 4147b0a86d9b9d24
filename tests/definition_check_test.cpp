// The definition check on small trees, each broken in one way and expected to
// yield exactly its problems: no more (a false alarm blocks a good tree's
// build), no fewer, and each naming what is involved.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "described_problems.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/definition.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace definition_check_test {

using cmdline::Action;
using cmdline::Arg;
using cmdline::ArgGroup;
using cmdline::Command;
using cmdline::Problem;
using cmdline::ProblemKind;
using cmdline::ValueType;
using std::string_view;

// The value name is filled in because an argument that takes a value is reported without one, and
// that would add a second problem to the cases. A short name of '\0' means none, and the type
// stays unset, which reads as text.
constexpr Arg option(string_view id, string_view long_name, char short_name = '\0') {
  return {.id = id, .value_name = "V", .long_name = long_name, .short_name = short_name};
}
// Typed as boolean because a flag with a number or path type is a problem of its own. The value
// name is not needed on a flag and does no harm.
constexpr Arg flag(string_view id, string_view long_name, char short_name = '\0') {
  return {.id = id, .value_name = "V", .long_name = long_name, .short_name = short_name,
          .action = Action::set_true, .type = ValueType::boolean};
}
// Has an index and no long or short name, which is what makes it positional. Indexes count from 1,
// and nothing here stops a caller from leaving gaps or repeating one; several cases do so on
// purpose.
constexpr Arg positional(string_view id, std::uint16_t index) {
  return {.id = id, .value_name = "V", .index = index};
}
// Uses the id as the long name too, so ids within one array must differ or the case gains name
// clashes. It sets has_default because a default value without it is reported as never used.
constexpr Arg with_default(string_view id, ValueType type, string_view value) {
  return {.id = id, .value_name = "V", .long_name = id, .has_default = true,
          .default_value = value, .type = type};
}
// With multiple set, the positional takes several values, so it has to come last by index. The
// trailing flag is accepted only together with multiple; the trailing_single array shows it
// refused without.
constexpr Arg list(string_view id, std::uint16_t index, bool trailing) {
  return {.id = id, .value_name = "V", .index = index, .action = Action::append, .multiple = true,
          .trailing = trailing};
}
// An empty version means that the command has none, which leaves --version and -V free for its own
// arguments. The span refers to the caller's array without copying it, so the arrays passed in are
// namespace-scope constants that outlive the cases.
constexpr Command tool(std::span<const Arg> args, string_view version = {}) {
  return {.name = "tool", .version = version, .args = args};
}

// --- argument names ---

constexpr Arg same_long[] = {flag("all", "all"), flag("any", "all")};
// Three holders of one name give two problems, not three pairs: b and c are each reported against
// a, the first holder, and c is not reported against b.
constexpr Arg same_long_thrice[] = {option("a", "same"), option("b", "same"), option("c", "same")};
// An option and a flag share -n, so short names are compared whatever the action. The ids and long
// names differ to keep this the only clash.
constexpr Arg same_short[] = {option("name", "name", 'n'), flag("dry_run", "dry-run", 'n')};
// The long names differ, so the repeated id is the only thing wrong.
constexpr Arg same_id[] = {option("x", "one"), option("x", "two")};
// Unset names are no names: no long names, no short names.
constexpr Arg unnamed[] = {flag("a", "", 'a'), flag("b", "", 'b'), flag("c", "c"), flag("d", "d")};
// Each id equals the other argument's long name. Ids and long names are compared separately, so
// this is a good tree.
constexpr Arg same_name_as_other_id[] = {option("name", "id"), option("id", "name")};

// --- positions and lists ---

constexpr Arg gap[] = {positional("a", 1), positional("b", 3)};
// With one positional the only valid position is 1, so index 2 is past the end and counts as a
// gap, reported with position 2 and 1 positional.
constexpr Arg starts_at_two[] = {positional("a", 2)};
// Position 2 stays empty here although there are two positionals, yet only the duplicate is
// expected. A gap is reported for an index beyond the number of positionals, as with 3 among two.
constexpr Arg same_position[] = {positional("a", 1), positional("b", 1)};
// Indexes 2 and 1 fill positions 1 to 2 without a gap. Neither the reversed declaration nor the
// option between them matters.
constexpr Arg out_of_order[] = {positional("b", 2), option("opt", "opt"), positional("a", 1)};
// The list at position 1 takes every later word, so out at position 2 can never receive one. The
// problem is reported on the list and names out as the other argument.
constexpr Arg trailing_first[] = {list("rest", 1, true), positional("out", 2)};
// The same mistake without trailing: multiple alone is enough to hide the positionals that follow.
constexpr Arg multiple_first[] = {list("many", 1, false), positional("last", 2)};
// The positional a list hides is the next one by index, not by declaration.
constexpr Arg list_then_three[] = {list("many", 1, false), positional("d", 4), positional("b", 2),
                                   positional("c", 3)};
// A flag has no position, so declaring it after the list hides nothing.
constexpr Arg list_last[] = {positional("a", 1), list("rest", 2, true), flag("after", "after")};
// Neither multiple nor an index is set, so there is no list for trailing to apply to.
constexpr Arg trailing_option[] = {
    {.id = "o", .value_name = "V", .long_name = "o", .trailing = true}};
constexpr Arg trailing_single[] = {{.id = "p", .value_name = "V", .index = 1, .trailing = true}};

// --- defaults ---

constexpr Arg good_defaults[] = {
    with_default("text", ValueType::text, ""),
    with_default("path", ValueType::path, "a b"),
    with_default("yes", ValueType::boolean, "true"),
    with_default("no", ValueType::boolean, "false"),
    with_default("u32_max", ValueType::u32, "4294967295"),
    with_default("u64_max", ValueType::u64, "18446744073709551615"),
    with_default("plus", ValueType::u64, "+7"),
    with_default("zeros", ValueType::u32, "0000000000004294967295"),
};
// The first two are one more than the largest value of their type: 4294967295 + 1 and
// 18446744073709551615 + 1. A plus sign needs digits after it, a minus sign is refused, and a
// boolean is exactly "true" or "false" in lower case. Two tests expect these problems in this
// order, so a change here has to be made in both.
constexpr Arg bad_defaults[] = {
    with_default("u32_over", ValueType::u32, "4294967296"),
    with_default("u64_over", ValueType::u64, "18446744073709551616"),
    with_default("empty", ValueType::u64, ""),
    with_default("plus_only", ValueType::u64, "+"),
    with_default("minus", ValueType::u32, "-1"),
    with_default("yes", ValueType::boolean, "yes"),
    with_default("upper", ValueType::boolean, "True"),
};
// The first default converts, as any text does, so a yields one problem. The second does not
// convert to u64, so n yields two: required_with_default and then invalid_default. One finding
// must not suppress the other.
constexpr Arg required_default[] = {
    {.id = "a", .value_name = "A", .index = 1, .required = true, .has_default = true,
     .default_value = "x"},
    {.id = "n", .value_name = "N", .long_name = "n", .required = true, .has_default = true,
     .default_value = "many", .type = ValueType::u64},
};
// "maybe" is no boolean either, but only flag_with_default is expected: a default that a flag
// never uses is not converted, so a second report would be a false alarm.
constexpr Arg flag_default[] = {
    {.id = "f", .value_name = "F", .long_name = "f", .has_default = true, .default_value = "maybe",
     .action = Action::set_true, .type = ValueType::boolean}};
// A flag reads as a boolean; text is also the type left unset, so it passes.
constexpr Arg typed_flags[] = {
    {.id = "n", .value_name = "N", .long_name = "n", .action = Action::set_true, .type = ValueType::u64},
    {.id = "p", .value_name = "P", .long_name = "p", .action = Action::set_true, .type = ValueType::path},
    {.id = "b", .value_name = "B", .long_name = "b", .action = Action::set_true, .type = ValueType::boolean},
    {.id = "t", .value_name = "T", .long_name = "t", .action = Action::set_true},
};

// --- fields that mean nothing ---

constexpr Arg default_not_enabled[] = {
    {.id = "o", .value_name = "O", .long_name = "o", .default_value = "x"},
    {.id = "p", .value_name = "P", .index = 1, .default_value = "7", .type = ValueType::u64},
    {.id = "f", .value_name = "F", .long_name = "f", .default_value = "true",
     .action = Action::set_true}};
// Only an argument that takes a value shows its value name.
constexpr Arg unnamed_values[] = {
    {.id = "o", .long_name = "o"},
    {.id = "l", .long_name = "l", .action = Action::append},
    {.id = "p", .index = 1},
    {.id = "f", .long_name = "f", .action = Action::set_true}};
// The first three are options, including s, which has only a short name, and each is reported.
// Appending does not excuse a, since an option takes one value each time it is given. The last has
// an index, where multiple is allowed, and must stay unreported.
constexpr Arg multiple_options[] = {
    {.id = "o", .value_name = "O", .long_name = "o", .multiple = true},
    {.id = "a", .value_name = "A", .long_name = "a", .action = Action::append, .multiple = true},
    {.id = "s", .value_name = "S", .short_name = 's', .multiple = true},
    {.id = "p", .value_name = "P", .index = 1, .multiple = true}};

// --- groups ---

constexpr string_view members_one_unknown[] = {"a", "zz", "b"};
// The unknown member sits between two known ones, so the check has to look past the first member
// and must not report its neighbours.
constexpr ArgGroup group_one_unknown[] = {{.id = "g", .members = members_one_unknown}};
constexpr string_view members_known[] = {"a", "b"};
// A group without members has nothing that could be unknown, so it passes.
constexpr ArgGroup groups_known[] = {{.id = "g", .members = members_known},
                                     {.id = "empty"}};
constexpr Arg group_args[] = {flag("a", "a"), flag("b", "b")};
constexpr Command group_unknown{.name = "tool", .groups = group_one_unknown, .args = group_args};
constexpr Command group_fine{.name = "tool", .groups = groups_known, .args = group_args};

// --- built-ins ---

constexpr Arg help_long[] = {flag("helpme", "help")};
// The id and the long name are harmless; the short name alone takes the built-in -h. The problem
// then names "help" as the other holder, not "h".
constexpr Arg help_short[] = {flag("host", "host", 'h')};
// Serves two cases. With version "1.0" the long name of the first flag and the short name of the
// second each hide a built-in; without a version the same array is a good one.
constexpr Arg version_names[] = {flag("version", "version"), flag("verbose", "verbose", 'V')};
// "-v" is no built-in; "-V" and "--version" are free where there is no version.
constexpr Arg near_builtins[] = {flag("v", "verbose", 'v'), flag("h", "helper", 'H')};

// --- subcommand names ---

constexpr string_view alias_b[] = {"b"};
constexpr string_view alias_a[] = {"a"};
constexpr string_view alias_x[] = {"x"};
constexpr string_view alias_help[] = {"help"};
// The second alias is the command's own name, while the first is new and must not be reported.
constexpr string_view alias_own[] = {"a2", "a"};
// Neither has an alias, so the clash is between the names alone. The second one is reported and
// the first is named as the other.
constexpr Command same_sub_name[] = {{.name = "go"}, {.name = "go"}};
// The alias of the first command is taken before the second command's name is looked at, so the
// later command is the one reported, even though b is its real name.
constexpr Command name_is_alias[] = {{.name = "a", .aliases = alias_b}, {.name = "b"}};
// The reverse of the array above: the name comes first, and the later alias is reported, with "a"
// as both the clashing name and the other command.
constexpr Command alias_is_name[] = {{.name = "a"}, {.name = "b", .aliases = alias_a}};
// The command names differ and only the aliases meet, so the problem names the alias x and the
// command that took it first.
constexpr Command same_alias[] = {{.name = "a", .aliases = alias_x},
                                  {.name = "b", .aliases = alias_x}};
// Both sides of the clash are one command, so the expected problem leaves the other name empty.
constexpr Command alias_repeats_own[] = {{.name = "a", .aliases = alias_own}};
// No other subcommand is called help; the clash is with the built-in one, so it has a kind of its
// own and names no other command.
constexpr Command help_named[] = {{.name = "run"}, {.name = "help"}};
constexpr Command help_aliased[] = {{.name = "assist", .aliases = alias_help}};
// One name at two levels is no clash.
constexpr Command inner_x[] = {{.name = "x"}};
// The top level holds x, y and the alias a, and the level under y holds another x. Names are
// compared only among the subcommands of one parent, so nothing is reported.
constexpr Command levels[] = {{.name = "x"},
                              {.name = "y", .aliases = alias_a, .subcommands = inner_x}};
// A clash two levels down names its path.
constexpr Command inner_clash[] = {{.name = "add"}, {.name = "remove", .aliases = alias_x},
                                   {.name = "x"}};
// Under the root "tool" the clash lies in remote, so its expected path is "tool remote": the
// parent of the clashing subcommands, not one of them. Within it the alias x of remove comes
// first, and the subcommand x is reported.
constexpr Command mid[] = {{.name = "remote", .subcommands = inner_clash}};

// Leaves the root without arguments, groups or a version, so any problem found comes from the
// subcommands.
constexpr Command subs(std::span<const Command> subcommands) {
  return {.name = "tool", .subcommands = subcommands};
}

// The command is the path from the root to the command that holds the problem, with the names
// joined by spaces, as in "tool remote".
struct Expected {
  string_view command;
  Problem problem;
};

// An empty expected list means that the tree must pass. The root is a small value that refers to
// the constant arrays above, so a case may hold one returned by tool or subs.
struct Case {
  string_view what;
  Command root;
  std::vector<Expected> expected;
};

// Puts the path and all the problem's fields into one string, so that a comparison covers each of
// them and a failure prints readable text. A field that an expected problem leaves unset shows its
// default, so a check that fills in more than is expected fails as well. For the gap array the
// position part reads "position=3/2": index 3 among two positionals.
std::string shown(string_view command, const Problem& p) {
  std::string out(cmdline::kind_name(p.kind));
  out += " in '" + std::string(command) + "': subject='" + std::string(p.subject) + "' name='" +
         std::string(p.name) + "' other='" + std::string(p.other) + "' position=" +
         std::to_string(p.position) + "/" + std::to_string(p.positionals) +
         " type=" + std::to_string(static_cast<int>(p.type));
  return out;
}

// Constant but not constexpr, because the vectors of expected problems allocate memory when the
// program starts. The order within each vector counts, since the test compares the lists entry by
// entry. A good tree has {} as its last member, which guards against false alarms.
const Case kCases[] = {
    {"a long name twice", tool(same_long),
     {{"tool", {.kind = ProblemKind::duplicate_long_name, .subject = "any", .name = "all",
                .other = "all"}}}},
    {"each repetition names the first holder", tool(same_long_thrice),
     {{"tool", {.kind = ProblemKind::duplicate_long_name, .subject = "b", .name = "same",
                .other = "a"}},
      {"tool", {.kind = ProblemKind::duplicate_long_name, .subject = "c", .name = "same",
                .other = "a"}}}},
    {"a short name twice", tool(same_short),
     {{"tool", {.kind = ProblemKind::duplicate_short_name, .subject = "dry_run", .name = "n",
                .other = "name"}}}},
    {"an id twice", tool(same_id),
     {{"tool", {.kind = ProblemKind::duplicate_argument_id, .subject = "x", .name = "x",
                .other = "x"}}}},
    {"unset names never clash", tool(unnamed), {}},
    {"ids and long names are separate", tool(same_name_as_other_id), {}},

    {"a gap in the positions", tool(gap),
     {{"tool", {.kind = ProblemKind::position_gap, .subject = "b", .position = 3,
                .positionals = 2}}}},
    {"positions start at 1", tool(starts_at_two),
     {{"tool", {.kind = ProblemKind::position_gap, .subject = "a", .position = 2,
                .positionals = 1}}}},
    {"one position twice", tool(same_position),
     {{"tool", {.kind = ProblemKind::duplicate_position, .subject = "b", .other = "a",
                .position = 1}}}},
    {"positions in any order of declaration", tool(out_of_order), {}},
    {"a trailing list before a positional", tool(trailing_first),
     {{"tool", {.kind = ProblemKind::list_not_last, .subject = "rest", .other = "out",
                .position = 1}}}},
    {"a multiple positional before a positional", tool(multiple_first),
     {{"tool", {.kind = ProblemKind::list_not_last, .subject = "many", .other = "last",
                .position = 1}}}},
    {"a list names the next position it hides", tool(list_then_three),
     {{"tool", {.kind = ProblemKind::list_not_last, .subject = "many", .other = "b",
                .position = 1}}}},
    {"a list last, options after it", tool(list_last), {}},
    {"trailing on an option", tool(trailing_option),
     {{"tool", {.kind = ProblemKind::trailing_without_list, .subject = "o"}}}},
    {"trailing on a single positional", tool(trailing_single),
     {{"tool", {.kind = ProblemKind::trailing_without_list, .subject = "p"}}}},

    {"defaults that convert, at the limits", tool(good_defaults), {}},
    {"defaults that do not convert", tool(bad_defaults),
     {{"tool", {.kind = ProblemKind::invalid_default, .subject = "u32_over", .name = "4294967296",
                .type = ValueType::u32}},
      {"tool", {.kind = ProblemKind::invalid_default, .subject = "u64_over",
                .name = "18446744073709551616", .type = ValueType::u64}},
      {"tool", {.kind = ProblemKind::invalid_default, .subject = "empty", .name = "",
                .type = ValueType::u64}},
      {"tool", {.kind = ProblemKind::invalid_default, .subject = "plus_only", .name = "+",
                .type = ValueType::u64}},
      {"tool", {.kind = ProblemKind::invalid_default, .subject = "minus", .name = "-1",
                .type = ValueType::u32}},
      {"tool", {.kind = ProblemKind::invalid_default, .subject = "yes", .name = "yes",
                .type = ValueType::boolean}},
      {"tool", {.kind = ProblemKind::invalid_default, .subject = "upper", .name = "True",
                .type = ValueType::boolean}}}},
    {"required with a default, which may not convert either", tool(required_default),
     {{"tool", {.kind = ProblemKind::required_with_default, .subject = "a", .name = "x"}},
      {"tool", {.kind = ProblemKind::required_with_default, .subject = "n", .name = "many"}},
      {"tool", {.kind = ProblemKind::invalid_default, .subject = "n", .name = "many",
                .type = ValueType::u64}}}},
    {"a flag with a default, never converted", tool(flag_default),
     {{"tool", {.kind = ProblemKind::flag_with_default, .subject = "f", .name = "maybe"}}}},
    {"flags typed as a number or a path", tool(typed_flags),
     {{"tool", {.kind = ProblemKind::flag_with_value_type, .subject = "n", .type = ValueType::u64}},
      {"tool", {.kind = ProblemKind::flag_with_value_type, .subject = "p", .type = ValueType::path}}}},

    {"a default without has_default", tool(default_not_enabled),
     {{"tool", {.kind = ProblemKind::default_without_has_default, .subject = "o", .name = "x"}},
      {"tool", {.kind = ProblemKind::default_without_has_default, .subject = "p", .name = "7"}},
      {"tool", {.kind = ProblemKind::default_without_has_default, .subject = "f",
                .name = "true"}}}},
    {"values without a value name", tool(unnamed_values),
     {{"tool", {.kind = ProblemKind::missing_value_name, .subject = "o"}},
      {"tool", {.kind = ProblemKind::missing_value_name, .subject = "l"}},
      {"tool", {.kind = ProblemKind::missing_value_name, .subject = "p"}}}},
    {"multiple on an option, even an appending one", tool(multiple_options),
     {{"tool", {.kind = ProblemKind::multiple_on_option, .subject = "o"}},
      {"tool", {.kind = ProblemKind::multiple_on_option, .subject = "a"}},
      {"tool", {.kind = ProblemKind::multiple_on_option, .subject = "s"}}}},

    {"a group member naming no argument", group_unknown,
     {{"tool", {.kind = ProblemKind::unknown_group_member, .subject = "g", .name = "zz"}}}},
    {"groups of known members, or none", group_fine, {}},

    {"--help taken", tool(help_long),
     {{"tool", {.kind = ProblemKind::shadows_builtin_option, .subject = "helpme",
                .name = "help", .other = "help"}}}},
    {"-h taken", tool(help_short),
     {{"tool", {.kind = ProblemKind::shadows_builtin_option, .subject = "host", .name = "h",
                .other = "help"}}}},
    {"--version and -V taken where there is a version", tool(version_names, "1.0"),
     {{"tool", {.kind = ProblemKind::shadows_builtin_option, .subject = "version",
                .name = "version", .other = "version"}},
      {"tool", {.kind = ProblemKind::shadows_builtin_option, .subject = "verbose", .name = "V",
                .other = "version"}}}},
    {"--version and -V free without a version", tool(version_names), {}},
    {"names near the built-ins", tool(near_builtins, "1.0"), {}},

    {"a subcommand name twice", subs(same_sub_name),
     {{"tool", {.kind = ProblemKind::duplicate_subcommand_name, .subject = "go", .name = "go",
                .other = "go"}}}},
    {"a name that is an earlier alias", subs(name_is_alias),
     {{"tool", {.kind = ProblemKind::duplicate_subcommand_name, .subject = "b", .name = "b",
                .other = "a"}}}},
    {"an alias that is an earlier name", subs(alias_is_name),
     {{"tool", {.kind = ProblemKind::duplicate_subcommand_name, .subject = "b", .name = "a",
                .other = "a"}}}},
    {"an alias twice", subs(same_alias),
     {{"tool", {.kind = ProblemKind::duplicate_subcommand_name, .subject = "b", .name = "x",
                .other = "a"}}}},
    {"an alias repeating its own name", subs(alias_repeats_own),
     {{"tool", {.kind = ProblemKind::duplicate_subcommand_name, .subject = "a", .name = "a"}}}},
    {"a subcommand named help", subs(help_named),
     {{"tool", {.kind = ProblemKind::shadows_help_subcommand, .subject = "help", .name = "help"}}}},
    {"a subcommand aliased help", subs(help_aliased),
     {{"tool", {.kind = ProblemKind::shadows_help_subcommand, .subject = "assist",
                .name = "help"}}}},
    {"one name at two levels", subs(levels), {}},
    {"a clash below names its path", subs(mid),
     {{"tool remote", {.kind = ProblemKind::duplicate_subcommand_name, .subject = "x", .name = "x",
                       .other = "remove"}}}},
};

// Compares whole lists, so a missing problem, an extra one, a changed order or one different field
// fails the case. The expectations do not stop the loop, so one run shows every case that fails,
// each under its own description.
TEST(DefinitionCheck, EachBrokenTreeYieldsExactlyItsProblems) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> expected;
    for (const Expected& e : c.expected) expected.push_back(shown(e.command, e.problem));
    std::vector<std::string> found;
    // Each problem found carries its command path and is also passed on as a plain Problem, so
    // found and expected entries go through the same rendering and can differ only in content.
    for (const cmdline::DefinitionProblem& p : cmdline::check(c.root)) {
      found.push_back(shown(p.command, p));
    }
    EXPECT_EQ(found, expected);
    // The short answer has to agree with the list: true exactly when no problem is expected.
    // Called at run time, it returns false for a broken tree where a static_assert would stop the
    // build.
    EXPECT_EQ(cmdline::is_well_formed(c.root), expected.empty());
  }
}

// --- one tree with a problem of every kind, at three levels ---

constexpr Arg several_root_args[] = {flag("all", "all", 'a'), flag("every", "all", 'a'),
                                     flag("verbose", "verbose", 'V'), flag("assist", "help")};
// The member "id" is known although two arguments of start share that id, so only "ghost" is
// reported.
constexpr string_view several_members[] = {"id", "ghost"};
constexpr ArgGroup several_groups[] = {{.id = "pick", .members = several_members}};
// Several entries carry more than one mistake, to show that each is reported. Indexes 1, 2 and 4
// among three positionals make 4 a gap, and the list at 2 also hides out. The second id repeats
// the first, takes -h and is required with a default: three problems. The flag quiet gives two,
// and its "no" is not converted. The last entry gives three: a default not enabled, no value name,
// and multiple on an option.
constexpr Arg several_start_args[] = {
    positional("id", 1),
    list("rest", 2, true),
    positional("out", 4),
    with_default("period", ValueType::u32, "soon"),
    {.id = "id", .value_name = "ID", .long_name = "ident", .short_name = 'h', .required = true,
     .has_default = true, .default_value = "me"},
    {.id = "quiet", .value_name = "Q", .long_name = "quiet", .short_name = 'q', .has_default = true,
     .default_value = "no", .action = Action::set_true, .trailing = true},
    {.id = "count", .value_name = "C", .long_name = "count", .action = Action::set_true,
     .type = ValueType::u32},
    {.id = "limit", .long_name = "limit", .default_value = "9", .multiple = true},
};
// As in same_position, both take position 1, and the empty position 2 adds no problem.
constexpr Arg several_stop_args[] = {positional("a", 1), positional("b", 1)};
// The two aliases fail in different ways: "help" is reported on stop itself, while "st" is free at
// this point and is reported later, on the subcommand of that name.
constexpr string_view several_stop_aliases[] = {"st", "help"};
constexpr Command several_live[] = {
    {.name = "start", .groups = several_groups, .args = several_start_args},
    {.name = "stop", .aliases = several_stop_aliases, .args = several_stop_args},
    {.name = "st"},
};
constexpr string_view several_run_aliases[] = {"live"};
// The alias is repeated within one list, which makes this a clash of go with itself, worded
// differently from a clash between two commands.
constexpr string_view several_go_aliases[] = {"go2", "go2"};
// These subcommands are declared so that each clash is found on the later one: run meets the name
// live, go meets itself, and help meets the built-in.
constexpr Command several_top[] = {
    {.name = "live", .subcommands = several_live},
    {.name = "run", .aliases = several_run_aliases},
    {.name = "go", .aliases = several_go_aliases},
    {.name = "help"},
};
// The version is needed for the -V problem of the flag verbose; without it that short name would
// be free and one expected line would disappear.
constexpr Command several{.name = "ivrel", .version = "1.0", .args = several_root_args,
                          .subcommands = several_top};

// Fixes the order as well as the wording. A command's own arguments come before the names of its
// subcommands, and both come before anything inside those subcommands, so "ivrel" is finished
// before "ivrel live", and that before "ivrel live start" and "ivrel live stop". Within start the
// arguments come in declaration order and the group after them.
TEST(DefinitionCheck, ListsEveryProblemOfATreeInOrderAndWordsEach) {
  // Long messages are split into adjacent literals, which the compiler joins. A comma marks the
  // end of an entry, so leaving one out would silently merge two messages into one.
  const std::vector<std::string> expected = {
      "ivrel: argument 'every': long name '--all' also used by 'all'",
      "ivrel: argument 'every': short name '-a' also used by 'all'",
      "ivrel: argument 'verbose': '-V' hides the built-in option",
      "ivrel: argument 'assist': '--help' hides the built-in option",
      "ivrel: subcommand 'run': alias 'live' also used by 'live'",
      "ivrel: subcommand 'go': 'go2' given twice among its name and aliases",
      "ivrel: subcommand 'help': hides the built-in help subcommand",
      "ivrel live: subcommand 'stop': alias 'help' hides the built-in help subcommand",
      "ivrel live: subcommand 'st': name 'st' also used by 'stop'",
      "ivrel live start: argument 'rest': takes every later word, so 'out' after it is never "
      "reached",
      "ivrel live start: argument 'out': position 4 leaves a gap: 3 positionals take positions "
      "1..3",
      "ivrel live start: argument 'period': default 'soon' does not convert to u32: only decimal "
      "digits are allowed",
      "ivrel live start: argument 'id': id also used by an earlier argument",
      "ivrel live start: argument 'id': '-h' hides the built-in option",
      "ivrel live start: argument 'id': required, so its default 'me' is never used",
      "ivrel live start: argument 'quiet': trailing, but only a positional with several values "
      "(multiple) is a trailing list",
      "ivrel live start: argument 'quiet': a flag, so its default 'no' is never used",
      "ivrel live start: argument 'count': a flag, so it reads as a boolean, never as u32",
      "ivrel live start: argument 'limit': default '9' is never used: has_default is not set",
      "ivrel live start: argument 'limit': takes a value but has no value name, so help shows "
      "'<>'",
      "ivrel live start: argument 'limit': multiple on an option, which takes one value each time "
      "it is given; a repeatable option appends (Action::append)",
      "ivrel live start: group 'pick': member 'ghost' names no argument",
      "ivrel live stop: argument 'b': position 1 also taken by 'a'",
  };
  EXPECT_EQ(testing_problems::described_problems(several), expected);
  EXPECT_FALSE(cmdline::is_well_formed(several));
}

// The wording of each default that does not convert is the parser's own for
// the same text given on the command line.
TEST(DefinitionCheck, DefaultsAreRefusedWithTheParsersReason) {
  // A constexpr local may refer to bad_defaults because that array has static storage; an array
  // local to this test would need to be static.
  constexpr Command root = tool(bad_defaults);
  // The reasons differ even among the number texts: "" is refused as empty, "+" for having no
  // digits, "-1" for a character that is no digit, and the two large values for exceeding a limit
  // that the message states. The limit belongs to the type, so the two messages show different
  // numbers.
  const std::vector<std::string> expected = {
      "tool: argument 'u32_over': default '4294967296' does not convert to u32: the number is "
      "larger than 4294967295",
      "tool: argument 'u64_over': default '18446744073709551616' does not convert to u64: the "
      "number is larger than 18446744073709551615",
      "tool: argument 'empty': default '' does not convert to u64: an empty text is not a number",
      "tool: argument 'plus_only': default '+' does not convert to u64: no digits",
      "tool: argument 'minus': default '-1' does not convert to u32: only decimal digits are "
      "allowed",
      "tool: argument 'yes': default 'yes' does not convert to boolean: expected true or false",
      "tool: argument 'upper': default 'True' does not convert to boolean: expected true or false",
  };
  EXPECT_EQ(testing_problems::described_problems(root), expected);
}

// The visitor runs in constant evaluation over a malformed tree too: only
// `is_well_formed` turns a problem into a compile error.
constexpr std::size_t problem_count(const Command& root) {
  // Counts through a captured reference, so the visitor needs no result of its own and the whole
  // walk works in constant evaluation.
  std::size_t count = 0;
  cmdline::for_each_problem(root, [&](const cmdline::CommandPath&, const Problem&) { ++count; });
  return count;
}
// For a tree without problems this returns the kind whose value is zero, which cannot be told from
// a real finding, so use it only on a tree known to have a problem.
constexpr ProblemKind first_kind(const Command& root) {
  ProblemKind kind{};
  bool first = true;
  cmdline::for_each_problem(root, [&](const cmdline::CommandPath&, const Problem& problem) {
    // The visitor is called for later problems too, so the flag keeps them from overwriting the
    // first kind.
    if (first) kind = problem.kind;
    first = false;
  });
  return kind;
}
// Three holders of one long name, counted by the compiler: the first is accepted and the other two
// are reported, so 2.
static_assert(problem_count(tool(same_long_thrice)) == 2);
// The root and its direct subcommand are correct, so a kind other than the zero value can only
// come from the level below, which shows that the walk descends in constant evaluation too.
static_assert(first_kind(subs(mid)) == ProblemKind::duplicate_subcommand_name);
static_assert(problem_count(tool(good_defaults)) == 0);
// This would stop the build if a default at the limit of its type, such as 18446744073709551615
// for u64, were refused during constant evaluation; the run-time test covers the same array
// separately.
static_assert(cmdline::is_well_formed(tool(good_defaults)));

}  // namespace definition_check_test
