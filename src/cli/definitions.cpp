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

template <class Set, class = std::make_index_sequence<std::variant_size_v<Set>>>
struct SetDefinition;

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
  return SetDefinition<Set>::commands;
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

template <class Set, std::size_t... I>
struct SetDefinition<Set, std::index_sequence<I...>> {
  static constexpr Command commands[] = {Definition<std::variant_alternative_t<I, Set>>::command...};
};

constexpr ArgGroup root_group[] = {{.id = "Cli"}};

constexpr Command root{
    .name = "ivrel",
    .about = "Carrier ivrel messaging for Claude Code",
    .version = IVREL_VERSION,
    .help_on_missing_input = true,
    .groups = root_group,
    .subcommands = SetDefinition<Commands>::commands,
};
static_assert(cmdline::is_well_formed(root));

}  // namespace

const cmdline::Command& root_command() noexcept { return root; }

template <class Set>
std::span<const cmdline::Command> definitions_of() noexcept {
  return SetDefinition<Set>::commands;
}
template std::span<const cmdline::Command> definitions_of<Commands>() noexcept;
template std::span<const cmdline::Command> definitions_of<LiveCommands>() noexcept;

}  // namespace cli
