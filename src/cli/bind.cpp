// Binding: each record follows its description, each field read under the
// identifier of the handle that defines it; each field type has one
// extraction rule. The first field that fails ends the binding.
#include "ivrel/cli/bind.h"

#include <optional>
#include <type_traits>
#include <utility>

#include "definitions.h"

namespace cli {
namespace {

using cmdline::ArgMatches;
using Failure = std::optional<ParseError>;

// Binding's failures come from the parse result, not from what was typed, and are worded so.
cmdline::ErrorFacts in_result(std::string_view value = {}) {
  return {.origin = cmdline::ErrorOrigin::result, .value = value};
}

ParseError missing_required(std::string_view id) {
  return {ErrorKind::missing_required_argument, in_result(id)};
}

template <class T>
Failure required(std::optional<T> held, std::string_view id, T& out) {
  if (!held) return missing_required(id);
  out = std::move(*held);
  return std::nullopt;
}

Failure extract(ArgMatches& m, std::string_view id, std::string& out) {
  const auto held = m.take_text(id);
  if (!held) return missing_required(id);
  out.assign(*held);
  return std::nullopt;
}
Failure extract(ArgMatches& m, std::string_view id, bool& out) {
  return required(m.take_bool(id), id, out);
}
Failure extract(ArgMatches& m, std::string_view id, std::uint64_t& out) {
  return required(m.take_u64(id), id, out);
}
Failure extract(ArgMatches& m, std::string_view id, std::uint32_t& out) {
  return required(m.take_u32(id), id, out);
}
Failure extract(ArgMatches& m, std::string_view id, std::optional<std::string>& out) {
  if (const auto held = m.take_text(id)) out.emplace(*held);
  return std::nullopt;
}
Failure extract(ArgMatches& m, std::string_view id, std::optional<std::uint64_t>& out) {
  out = m.take_u64(id);
  return std::nullopt;
}
Failure extract(ArgMatches& m, std::string_view id, std::optional<Path>& out) {
  if (const auto held = m.take_path(id)) out.emplace(Path{std::string(*held)});
  return std::nullopt;
}
Failure extract(ArgMatches& m, std::string_view id, std::vector<std::string>& out) {
  const auto held = m.take_texts(id);
  out.reserve(held.size());
  for (const std::string_view text : held) out.emplace_back(text);
  return std::nullopt;
}
Failure extract(ArgMatches& m, std::string_view /*id*/, LiveCommands& out) {
  auto bound = bind_live_commands(m);
  if (!bound) return std::move(bound).error();
  out = std::move(bound).value();
  return std::nullopt;
}

template <class Record>
Failure bind_record(ArgMatches& m, Record& record) {
  Failure failure;
  for_each_field(record, [&](std::string_view id, auto& value) {
    failure = extract(m, id, value);
    return !failure;
  });
  return failure;
}

template <class Set, std::size_t I>
Failure bind_alternative(ArgMatches& m, Set& out) {
  return bind_record(m, out.template emplace<I>());
}

// The commands of a set, in declaration order, each with its name and its own binder into the set: a
// table rather than a chain of calls, so that the set is made and moved once, not once per alternative.
template <class Set, class = std::make_index_sequence<std::variant_size_v<Set>>>
struct Alternatives;

template <class Set, std::size_t... I>
struct Alternatives<Set, std::index_sequence<I...>> {
  static constexpr std::string_view names[] = {
      description_of<std::variant_alternative_t<I, Set>>.command.name...};
  static constexpr Failure (*binders[])(ArgMatches&, Set&) = {&bind_alternative<Set, I>...};
  static constexpr std::size_t none = sizeof...(I);

  static constexpr std::size_t find(std::string_view name) {
    for (std::size_t i = 0; i < none; ++i) {
      if (names[i] == name) return i;
    }
    return none;
  }
};

template <class Set>
cmdline::Result<Set> bind_set(ArgMatches& parent) {
  using Table = Alternatives<Set>;
  auto sub = parent.take_subcommand();
  if (!sub) return ParseError(ErrorKind::missing_subcommand, in_result());
  // A command of this grammar's tree is its variant by position; one of any other tree, by name.
  const auto defined = definitions_of<Set>();
  std::size_t index = sub->index;
  if (index >= defined.size() || !sub->is(defined[index])) index = Table::find(sub->name);
  if (index == Table::none) return ParseError(ErrorKind::invalid_subcommand, in_result(sub->name));
  Set bound;
  if (auto failure = Table::binders[index](sub->matches, bound)) return std::move(*failure);
  return bound;
}

}  // namespace

bool has_command(std::string_view name) noexcept {
  return Alternatives<Commands>::find(name) != Alternatives<Commands>::none;
}

cmdline::Result<Commands> bind_commands(ArgMatches parent) { return bind_set<Commands>(parent); }

cmdline::Result<LiveCommands> bind_live_commands(ArgMatches parent) {
  return bind_set<LiveCommands>(parent);
}

cmdline::Result<Cli> bind_cli(ArgMatches root) {
  Cli cli;
  const auto name = root.subcommand_name();
  if (name && has_command(*name)) {
    auto command = bind_commands(root);
    if (!command) return std::move(command).error();
    cli.command = std::move(command).value();
  }
  return cli;
}

}  // namespace cli
