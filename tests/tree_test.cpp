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

std::string upper(std::string_view id) {
  std::string out(id);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string dashed(std::string_view id) {
  std::string out(id);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// "cleanup-session" -> "CleanupSession"; "_echo-commune" -> "EchoCommune".
std::string variant_name_for(std::string_view command_name) {
  if (command_name.starts_with('_')) command_name.remove_prefix(1);
  std::string out;
  bool start = true;
  for (const char c : command_name) {
    if (c == '-') {
      start = true;
      continue;
    }
    out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    start = false;
  }
  return out;
}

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
    if (arg.short_name == '\0') continue;
    EXPECT_TRUE(path == "ivrel live signoff" && arg.id == "message" && arg.short_name == 'm')
        << path << ": unexpected short option -" << arg.short_name;
  }
}

bool store_one(const Arg& arg, ValueType type) {
  return arg.type == type && arg.action == Action::store && !arg.multiple && !arg.trailing;
}

// Whether `arg` is the argument form of a field of type T.
template <class T>
bool has_form_of(const Arg& arg, const Command& command) {
  const bool required_or_default = arg.required != arg.has_default;
  const bool optional = !arg.required && !arg.has_default;
  if constexpr (std::is_same_v<T, std::string>) {
    return store_one(arg, ValueType::text) && required_or_default;
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return store_one(arg, ValueType::text) && optional;
  } else if constexpr (std::is_same_v<T, bool>) {
    return arg.type == ValueType::boolean && arg.action == Action::set_true && !arg.is_positional() &&
           !arg.long_name.empty() && optional;
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    return store_one(arg, ValueType::u64) && required_or_default;
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    return store_one(arg, ValueType::u32) && required_or_default;
  } else if constexpr (std::is_same_v<T, std::optional<std::uint64_t>>) {
    return store_one(arg, ValueType::u64) && optional;
  } else if constexpr (std::is_same_v<T, std::optional<cli::Path>>) {
    return store_one(arg, ValueType::path) && optional;
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    std::uint16_t last = 0;
    for (const Arg& other : command.args) last = std::max(last, other.index);
    return arg.type == ValueType::text && arg.action == Action::append && arg.multiple &&
           arg.trailing && arg.is_positional() && arg.index == last && optional;
  } else {
    static_assert(sizeof(T) == 0, "a field type without an argument form");
    return false;
  }
}

template <class Set>
void check_set(const Command& parent, const std::string& path);

template <class Record>
void check_record(const Command& command, const std::string& parent_path) {
  const std::string path = parent_path + " " + std::string(command.name);
  SCOPED_TRACE(path);
  EXPECT_EQ(command.name, Record::command_name);
  EXPECT_EQ(Record::variant_name, variant_name_for(command.name));
  EXPECT_TRUE(command.version.empty()) << "the version request belongs to the root only";
  check_argument_conventions(command, path);

  std::vector<std::string_view> fields;
  Record record{};
  std::size_t next_arg = 0;
  cli::for_each_field(record, [&](std::string_view name, const auto& value) {
    using T = std::remove_cvref_t<decltype(value)>;
    fields.push_back(name);
    if constexpr (std::is_same_v<T, cli::LiveCommands>) {
      EXPECT_TRUE(command.args.empty()) << "a command holding subcommands takes no arguments";
      EXPECT_TRUE(command.subcommand_required);
      check_set<cli::LiveCommands>(command, path);
    } else {
      if (next_arg >= command.args.size()) {
        ADD_FAILURE() << "field " << name << " has no argument";
        return true;
      }
      const Arg& arg = command.args[next_arg++];
      EXPECT_EQ(arg.id, name) << "arguments must follow the fields in order";
      EXPECT_TRUE(has_form_of<T>(arg, command)) << "field " << name << " has the wrong argument form";
    }
    return true;
  });
  EXPECT_EQ(next_arg, command.args.size()) << "arguments without a field";

  if (fields.empty()) {
    EXPECT_TRUE(command.groups.empty()) << "a command without fields has no group";
    EXPECT_FALSE(command.has_subcommands());
    return;
  }
  ASSERT_EQ(command.groups.size(), 1u) << "one group per command with fields";
  const cmdline::ArgGroup& group = command.groups[0];
  EXPECT_EQ(group.id, Record::variant_name);
  EXPECT_TRUE(group.multiple);
  EXPECT_FALSE(group.required);
  std::vector<std::string_view> arg_ids;
  for (const Arg& arg : command.args) arg_ids.push_back(arg.id);
  EXPECT_EQ(std::vector<std::string_view>(group.members.begin(), group.members.end()), arg_ids);
}

template <class Set, std::size_t... I>
void check_alternatives(const Command& parent, const std::string& path, std::index_sequence<I...>) {
  (check_record<std::variant_alternative_t<I, Set>>(parent.subcommands[I], path), ...);
}

// The commands stand in the variant's order: the order of definition, lookup and help.
template <class Set>
void check_set(const Command& parent, const std::string& path) {
  constexpr std::size_t count = std::variant_size_v<Set>;
  ASSERT_EQ(parent.subcommands.size(), count) << path;
  check_alternatives<Set>(parent, path, std::make_index_sequence<count>{});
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

  check_set<cli::Commands>(root, "ivrel");

  // Only the four commands the tool spawns for itself carry the underscore.
  std::set<std::string_view> underscored;
  for (const Command& sub : root.subcommands) {
    if (sub.name.starts_with('_')) underscored.insert(sub.name);
  }
  EXPECT_EQ(underscored, (std::set<std::string_view>{"_psyche-wrapper", "_spine-wrapper",
                                                      "_touch-wrapper", "_echo-commune"}));
}

}  // namespace
