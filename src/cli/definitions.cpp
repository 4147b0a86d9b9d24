// The `ivrel` command tree, made at compile time from the records'
// descriptions (commands.h): each command's arguments in field order, its
// group, and its subcommands in the order of their variant.
#include "definitions.h"

#include <array>
#include <span>
#include <utility>

#include "ivrel/cli/cli.h"
#include "ivrel/cmdline/check.h"

namespace cli {
namespace {

using cmdline::Arg;
using cmdline::ArgGroup;
using cmdline::Command;
using std::string_view;

// The live subcommands, made below from their records: "live" names them before they are made. Plain arrays
// rather than members of a template, whose addresses a sanitized build cannot compare at compile time.
extern const std::array<Command, std::variant_size_v<LiveCommands>> live_commands;

template <class F>
struct IsArgField : std::false_type {};
template <class Record, class R, class T>
struct IsArgField<ArgField<Record, R, T>> : std::true_type {};

template <class Record>
constexpr std::size_t arg_count() {
  std::size_t count = 0;
  description_of<Record>.fields([&](const auto& f) {
    count += IsArgField<std::remove_cvref_t<decltype(f)>>::value ? 1 : 0;
    return true;
  });
  return count;
}

// The subcommands a field holds; none unless it holds a set.
template <class F>
constexpr std::span<const Command> subcommands_of(const F&) {
  return {};
}
template <class Record, class Set>
constexpr std::span<const Command> subcommands_of(const SubcommandField<Record, Set>&) {
  static_assert(std::is_same_v<Set, LiveCommands>, "the only set of subcommands below the top level");
  return live_commands;
}

template <class Record>
struct Definition {
  static constexpr std::array<Arg, arg_count<Record>()> args = [] {
    std::array<Arg, arg_count<Record>()> out{};
    std::size_t i = 0;
    description_of<Record>.fields([&](const auto& f) {
      if constexpr (IsArgField<std::remove_cvref_t<decltype(f)>>::value) out[i++] = f.form.arg();
      return true;
    });
    return out;
  }();

  static constexpr std::array<string_view, args.size()> members = [] {
    std::array<string_view, args.size()> out{};
    for (std::size_t i = 0; i < args.size(); ++i) out[i] = args[i].id;
    return out;
  }();

  // Named after the variant and holding every argument, it constrains nothing: the tree's
  // described shape. A record without fields has none.
  static constexpr ArgGroup group[] = {{.id = variant_name<Record>, .members = members}};

  static constexpr Command command = [] {
    Command out = description_of<Record>.command;
    if (field_count<Record>() != 0) out.groups = group;
    out.args = args;
    description_of<Record>.fields([&](const auto& f) {
      if (const auto subcommands = subcommands_of(f); !subcommands.empty()) out.subcommands = subcommands;
      return true;
    });
    return out;
  }();
};

// The commands of `Set`, in the order of its variants.
template <class Set, std::size_t... I>
constexpr std::array<Command, sizeof...(I)> commands_of(std::index_sequence<I...>) {
  return {Definition<std::variant_alternative_t<I, Set>>::command...};
}

constexpr std::array<Command, std::variant_size_v<LiveCommands>> live_commands =
    commands_of<LiveCommands>(std::make_index_sequence<std::variant_size_v<LiveCommands>>{});
constexpr auto top_level_commands = commands_of<Commands>(std::make_index_sequence<std::variant_size_v<Commands>>{});

constexpr ArgGroup root_group[] = {{.id = "Cli"}};

constexpr Command ivrel_command{
    .name = "ivrel",
    .about = "Carrier ivrel messaging for Claude Code",
    .version = IVREL_VERSION,
    .help_on_missing_input = true,
    .groups = root_group,
    .subcommands = top_level_commands,
};
constexpr cmdline::CheckedTree checked_root = cmdline::checked<ivrel_command>;

}  // namespace

const cmdline::Command& root_command() noexcept { return ivrel_command; }

const cmdline::CheckedTree& root_tree() noexcept { return checked_root; }

template <>
std::span<const cmdline::Command> definitions_of<Commands>() noexcept {
  return top_level_commands;
}
template <>
std::span<const cmdline::Command> definitions_of<LiveCommands>() noexcept {
  return live_commands;
}

}  // namespace cli
