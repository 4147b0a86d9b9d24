// The ivrel command tree checked against its naming conventions and against
// the records it binds into, so that a definition and its record cannot drift apart.
// What every tree must satisfy (no clashing names, positions 1..n, defaults
// that convert) is checked where the tree is defined, by cmdline/check.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "ivrel/cli/cli.h"
#include "ivrel/cli/commands.h"
#include "ivrel/cmdline/definition.h"

namespace {

using cmdline::Action;
using cmdline::Arg;
using cmdline::Command;
using cmdline::ValueType;

// The cast to unsigned char matters: std::toupper is undefined for a negative char. Underscores
// stay, so "a_b" becomes "A_B".
std::string upper(std::string_view id) {
  std::string out(id);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Turns an identifier into its long option spelling: "a_b" becomes "a-b". Letter case is left
// alone.
std::string dashed(std::string_view id) {
  std::string out(id);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// The value name must be the upper-case id for positionals and options alike. A positional may
// have neither a long nor a short name; an option must carry its id with dashes as its long name.
void check_argument_conventions(const Command& command, const std::string& path) {
  for (const Arg& arg : command.args) {
    SCOPED_TRACE(path + " " + std::string(arg.id));
    EXPECT_EQ(arg.value_name, upper(arg.id));
    if (arg.is_positional()) {
      EXPECT_TRUE(arg.long_name.empty());
      EXPECT_EQ(arg.short_name, '\0');
    } else {
      EXPECT_EQ(arg.long_name, dashed(arg.id));
    }
  }
  // The one short option of the grammar.
  for (const Arg& arg : command.args) {
    // A null character stands for "no short option".
    if (arg.short_name == '\0') continue;
    // The full path is compared, so a signoff command directly under the root gets no exemption.
    // The check permits -m on that argument but does not demand it.
    EXPECT_TRUE(path == "ivrel live signoff" && arg.id == "message" && arg.short_name == 'm')
        << path << ": unexpected short option -" << arg.short_name;
  }
}

// The record types reduced to plain data, so that every check below is ordinary code compiled once
// rather than once per record.
enum class FieldKind { text, optional_text, flag, u64, u32, optional_u64, optional_path, texts, live_commands };

struct FieldShape {
  std::string_view name;
  FieldKind kind;
};

// The order of the fields matters: check_record pairs them with the command's arguments by
// position.
struct RecordShape {
  std::string_view command_name;
  std::string_view variant_name;
  std::vector<FieldShape> fields;
};

// Types must match exactly. The static_assert depends on T, so it fires only when a record has a
// field of an unlisted type. Supporting a new type takes an enumerator, a branch here and a case
// in has_form_of.
template <class T>
constexpr FieldKind kind_of() {
  if constexpr (std::is_same_v<T, std::string>) return FieldKind::text;
  else if constexpr (std::is_same_v<T, std::optional<std::string>>) return FieldKind::optional_text;
  else if constexpr (std::is_same_v<T, bool>) return FieldKind::flag;
  else if constexpr (std::is_same_v<T, std::uint64_t>) return FieldKind::u64;
  else if constexpr (std::is_same_v<T, std::uint32_t>) return FieldKind::u32;
  else if constexpr (std::is_same_v<T, std::optional<std::uint64_t>>) return FieldKind::optional_u64;
  else if constexpr (std::is_same_v<T, std::optional<cli::Path>>) return FieldKind::optional_path;
  else if constexpr (std::is_same_v<T, std::vector<std::string>>) return FieldKind::texts;
  else if constexpr (std::is_same_v<T, cli::LiveCommands>) return FieldKind::live_commands;
  else static_assert(sizeof(T) == 0, "a field type without an argument form");
}

// The record is value-initialized merely to have fields to visit; their values are never read. The
// callback sees each field as a const reference, so remove_cvref_t must strip that before kind_of,
// whose exact comparisons would otherwise all fail.
template <class Record>
RecordShape shape_of() {
  RecordShape shape{cli::description_of<Record>.command.name, cli::variant_name<Record>, {}};
  Record record{};
  cli::for_each_field(record, [&](std::string_view name, const auto& value) {
    shape.fields.push_back({name, kind_of<std::remove_cvref_t<decltype(value)>>()});
    return true;
  });
  return shape;
}

// The pack expands in index order, so the shapes come out in the order of the variant's
// alternatives, which check_set relies on.
template <class Set, std::size_t... I>
std::vector<RecordShape> shapes_of(std::index_sequence<I...>) {
  return {shape_of<std::variant_alternative_t<I, Set>>()...};
}

// Supplies the indices for the overload above: a variant of three alternatives gives 0, 1, 2.
template <class Set>
std::vector<RecordShape> shapes_of() {
  return shapes_of<Set>(std::make_index_sequence<std::variant_size_v<Set>>{});
}

// The form of an argument that takes exactly one value of the given type, shared by the scalar
// kinds below.
bool store_one(const Arg& arg, ValueType type) {
  return arg.type == type && arg.action == Action::store && !arg.multiple && !arg.trailing;
}

// Whether `arg` is the argument form of a field of `kind`.
bool has_form_of(FieldKind kind, const Arg& arg, const Command& command) {
  // True when exactly one of the two holds. A plain field has no way to say "absent", so its value
  // must come from the user or from a default; having both or neither is refused.
  const bool required_or_default = arg.required != arg.has_default;
  const bool optional = !arg.required && !arg.has_default;
  switch (kind) {
    case FieldKind::text: return store_one(arg, ValueType::text) && required_or_default;
    case FieldKind::optional_text: return store_one(arg, ValueType::text) && optional;
    case FieldKind::flag:
      return arg.type == ValueType::boolean && arg.action == Action::set_true && !arg.is_positional() &&
             !arg.long_name.empty() && optional;
    case FieldKind::u64: return store_one(arg, ValueType::u64) && required_or_default;
    case FieldKind::u32: return store_one(arg, ValueType::u32) && required_or_default;
    case FieldKind::optional_u64: return store_one(arg, ValueType::u64) && optional;
    case FieldKind::optional_path: return store_one(arg, ValueType::path) && optional;
    case FieldKind::texts: {
      // The list has to be the positional with the highest index: with positionals 1 and 2, only
      // the second may collect the trailing words.
      std::uint16_t last = 0;
      for (const Arg& other : command.args) last = std::max(last, other.index);
      return arg.type == ValueType::text && arg.action == Action::append && arg.multiple &&
             arg.trailing && arg.is_positional() && arg.index == last && optional;
    }
    case FieldKind::live_commands: return false;  // subcommands, not an argument
  }
  // Each enumerator returns inside the switch, so only a value outside the enumeration gets here.
  return false;
}

// Declared ahead because check_record and check_set call each other to descend into nested
// commands.
void check_set(const std::vector<RecordShape>& records, const Command& parent, const std::string& path);

void check_record(const RecordShape& record, const Command& command, const std::string& parent_path) {
  const std::string path = parent_path + " " + std::string(command.name);
  SCOPED_TRACE(path);
  EXPECT_EQ(command.name, record.command_name);
  EXPECT_TRUE(command.version.empty()) << "the version request belongs to the root only";
  check_argument_conventions(command, path);

  // Counts the arguments already paired with a field; a field that holds subcommands does not
  // advance it.
  std::size_t next_arg = 0;
  for (const FieldShape& field : record.fields) {
    // Such a field is checked by descending one level. Since the command must have no arguments,
    // next_arg stays 0 and the count after the loop still agrees.
    if (field.kind == FieldKind::live_commands) {
      EXPECT_TRUE(command.args.empty()) << "a command holding subcommands takes no arguments";
      EXPECT_TRUE(command.subcommand_required);
      check_set(shapes_of<cli::LiveCommands>(), command, path);
      continue;
    }
    // Guards the indexing below. Going on instead of returning reports each further field that
    // lacks an argument.
    if (next_arg >= command.args.size()) {
      ADD_FAILURE() << "field " << field.name << " has no argument";
      continue;
    }
    const Arg& arg = command.args[next_arg++];
    EXPECT_EQ(arg.id, field.name) << "arguments must follow the fields in order";
    EXPECT_TRUE(has_form_of(field.kind, arg, command)) << "field " << field.name << " has the wrong argument form";
  }
  // The loop finds fields without arguments; this finds the opposite, arguments left over once the
  // fields run out.
  EXPECT_EQ(next_arg, command.args.size()) << "arguments without a field";

  if (record.fields.empty()) {
    EXPECT_TRUE(command.groups.empty()) << "a command without fields has no group";
    EXPECT_FALSE(command.has_subcommands());
    return;
  }
  // Stops before groups[0] is read from an empty list. The assertion leaves just this function, so
  // the caller goes on to the next command.
  ASSERT_EQ(command.groups.size(), 1u) << "one group per command with fields";
  const cmdline::ArgGroup& group = command.groups[0];
  EXPECT_EQ(group.id, record.variant_name);
  EXPECT_TRUE(group.multiple);
  EXPECT_FALSE(group.required);
  std::vector<std::string_view> arg_ids;
  for (const Arg& arg : command.args) arg_ids.push_back(arg.id);
  // Compared as sequences, so the members must also be in argument order. For a command holding
  // subcommands both sides are empty.
  EXPECT_EQ(std::vector<std::string_view>(group.members.begin(), group.members.end()), arg_ids);
}

// The commands stand in the variant's order: the order of definition, lookup and help.
void check_set(const std::vector<RecordShape>& records, const Command& parent, const std::string& path) {
  // Both lists are indexed together below, so a differing length ends this level before either is
  // overrun.
  ASSERT_EQ(parent.subcommands.size(), records.size()) << path;
  for (std::size_t i = 0; i < records.size(); ++i) check_record(records[i], parent.subcommands[i], path);
}

TEST(CommandTree, FollowsConventionsAndMatchesTheRecords) {
  const Command& root = cli::root_command();
  EXPECT_EQ(root.name, "ivrel");
  EXPECT_EQ(root.version, IVREL_VERSION);
  EXPECT_TRUE(root.help_on_missing_input);
  EXPECT_FALSE(root.subcommand_required);
  EXPECT_TRUE(root.args.empty());
  ASSERT_EQ(root.groups.size(), 1u);
  EXPECT_EQ(root.groups[0].id, "Cli");
  EXPECT_TRUE(root.groups[0].members.empty());
  EXPECT_TRUE(root.groups[0].multiple);
  EXPECT_FALSE(root.groups[0].required);

  // Walks the whole tree: the nested live commands are reached through the record field that holds
  // them.
  check_set(shapes_of<cli::Commands>(), root, "ivrel");

  // Only the four commands the tool spawns for itself carry the underscore.
  std::set<std::string_view> underscored;
  // Looks at the root's direct subcommands. Comparing whole sets fails both on a missing name and
  // on an additional one, whatever their order.
  for (const Command& sub : root.subcommands) {
    if (sub.name.starts_with('_')) underscored.insert(sub.name);
  }
  EXPECT_EQ(underscored, (std::set<std::string_view>{"_psyche-wrapper", "_spine-wrapper",
                                                      "_touch-wrapper", "_echo-commune"}));
}

// The variant names, as rendering and the groups spell them, follow from the command names.
TEST(CommandTree, VariantNamesInTheirOrder) {
  // Names are compared by position, so a command inserted in the middle of the variant must be
  // inserted at the same place here.
  constexpr std::string_view kTopVariants[] = {
      "Setup",        "Poll",           "Send",          "Ring",
      "List",         "Whoami",         "Stop",          "CleanupSession",
      "GsdSetup",     "Reboot",         "Signoff",       "Stash",
      "Reply",        "SessionResume",  "PluginSessionStart", "Live",
      "NewAlarm",     "HookSubagentStart", "HookSubagentStop", "ListWorking",
      "PsycheWrapper", "SpineWrapper",  "TouchWrapper",  "HookCheck",
      "HookIdle",     "HookPrompt",     "Doctor",        "EchoCommune"};
  constexpr std::string_view kLiveVariants[] = {
      "Start",     "Stop",         "List",          "Commune",     "PulseWait",
      "ListPsyches", "ContextSave", "PsycheDownload", "ClearPsyche", "Revive",
      "BootSpine", "Signoff",      "AmendSignoff",  "Fork",        "PickSpec"};
  const auto commands = shapes_of<cli::Commands>();
  const auto live_commands = shapes_of<cli::LiveCommands>();
  // The loops below run to the variants' sizes, so equal lengths must be established before the
  // tables are indexed.
  ASSERT_EQ(commands.size(), std::size(kTopVariants));
  ASSERT_EQ(live_commands.size(), std::size(kLiveVariants));
  for (std::size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].variant_name, kTopVariants[i]);
  for (std::size_t i = 0; i < live_commands.size(); ++i) {
    EXPECT_EQ(live_commands[i].variant_name, kLiveVariants[i]);
  }
}

}  // namespace
