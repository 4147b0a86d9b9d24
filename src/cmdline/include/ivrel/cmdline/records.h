// Records: a command line read into the program's own structs. A record
// describes itself once, as the command it is and, for each member, the typed
// handle (forms.h) that defines the argument filling it; the tree, the reading
// and any rendering follow that one description.
//
//   struct Add {
//     std::vector<std::string> text;
//     std::optional<std::string> tag;
//     bool pin = false;
//     static constexpr auto description = cmdline::describe(
//         {.name = "add", .about = "Adds a note"},
//         cmdline::field(cmdline::positional_list("text", "TEXT", 1), &Add::text),
//         cmdline::field(cmdline::option("tag", "TAG"), &Add::tag),
//         cmdline::field(cmdline::flag("pin"), &Add::pin));
//   };
//
// A member holds what its handle reads (`fills`): the same type, or owned text
// where the handle reads a view. A member the handle cannot fill does not
// compile, and the message quotes the `field` that names the member. A member
// `subcommands` names holds the matched subcommand as one alternative of a
// variant of records (a subcommand is then required), or of an optional one.
//
// The whole command line is then one record, and one call reads it:
//
//   struct Notes {
//     std::variant<Add, List> command;
//     static constexpr auto description =
//         cmdline::describe({.name = "notes", .version = "1.0"}, cmdline::subcommands("command", &Notes::command));
//   };
//
//   int main(int argc, char** argv) {
//     const cmdline::CommandLine line(argc, argv);
//     const auto notes = cmdline::parse_record<Notes>(line);
//     if (!notes) return cmdline::finish(notes.error());  // help, version or error (finish.h)
//     ...
//   }
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/command_line.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/parse.h"

namespace cmdline {

/// A file-system path exactly as typed, in UTF-8; the file system is never consulted.
struct Path {
  std::string text;

  friend bool operator==(const Path&, const Path&) = default;
};

/// Whether a member of type `T` holds a path: only a path argument fills one, and a path argument
/// fills nothing else.
template <class T>
inline constexpr bool holds_path = false;
template <>
inline constexpr bool holds_path<Path> = true;
template <class T>
inline constexpr bool holds_path<std::optional<T>> = holds_path<T>;
template <class T>
inline constexpr bool holds_path<std::vector<T>> = holds_path<T>;

/// Whether a handle reading as `R` fills a member of type `T`: the type it reads, or where it reads
/// a view of the command line, a text or path of the member's own.
template <class R, class T>
inline constexpr bool fills = std::is_same_v<R, T>;
template <>
inline constexpr bool fills<std::string_view, std::string> = true;
template <>
inline constexpr bool fills<std::string_view, Path> = true;
template <class T>
inline constexpr bool fills<std::optional<std::string_view>, std::optional<T>> = fills<std::string_view, T>;
template <class T>
inline constexpr bool fills<std::vector<std::string_view>, std::vector<T>> = fills<std::string_view, T>;

/// A member filled by an argument: the handle defining the argument, whose id names the member.
template <class Record, class R, class T>
struct ArgField {
  using read_type = R;
  TypedArg<R> form;
  T Record::*member;

  [[nodiscard]] constexpr std::string_view name() const noexcept { return form.arg().id; }
};

/// A member holding the command's matched subcommand, as one alternative of the variant `T`.
template <class Record, class T>
struct SubcommandField {
  std::string_view field_name;
  T Record::*member;

  [[nodiscard]] constexpr std::string_view name() const noexcept { return field_name; }
};

/// The member `member`, filled by the argument `form` defines.
template <class Record, class R, class T>
constexpr ArgField<Record, R, T> field(TypedArg<R> form, T Record::*member) {
  static_assert(fills<R, T>, "the handle does not read as the member's type");
  // Text and path read alike; the member says which one the argument must be.
  if ((form.arg().type == ValueType::path) != holds_path<T>) {
    throw std::logic_error("a path member needs a path argument, and only it");
  }
  return {form, member};
}

/// The member `member`, named `name`, holding the subcommand matched under the command.
template <class Record, class T>
constexpr SubcommandField<Record, T> subcommands(std::string_view name, T Record::*member) {
  return {name, member};
}

/// A record's description: its command (name, about text, aliases, visibility, settings; the
/// arguments and subcommands come from the fields) and its fields in order, as a callable that
/// hands each to `visit` until a call returns false. A lambda, not a tuple: every record has one,
/// and a tuple costs each file that sees the records far more to compile.
template <class Fields>
struct Description {
  Command command;
  Fields fields;
};

/// Describes a record as `command` with `fields` in declaration order.
template <class... F>
constexpr auto describe(const Command& command, F... fields) {
  const auto visit_fields = [=](auto&& visit) { return (true && ... && visit(fields)); };
  return Description<decltype(visit_fields)>{command, visit_fields};
}

/// The description of `Record`, as constant data: its static member `description`, made by `describe`
/// where the record is declared.
template <class Record>
inline constexpr auto description_of = Record::description;

/// Calls `visit(name, value)` for each described field of `record`, in order, until a call
/// returns false; returns whether every call returned true.
template <class Record, class Visit>
constexpr bool for_each_field(Record& record, Visit&& visit) {
  return description_of<std::remove_const_t<Record>>.fields(
      [&](const auto& f) { return visit(f.name(), record.*(f.member)); });
}

/// How many fields `Record` describes.
template <class Record>
constexpr std::size_t field_count() {
  std::size_t count = 0;
  description_of<Record>.fields([&](const auto&) { return ++count != 0; });
  return count;
}

/// Groups a record's command has beyond its description's: none, unless a program specializes this, as
/// one that gathers each record's arguments in a group of its own does (`argument_ids`).
template <class Record>
inline constexpr std::span<const ArgGroup> record_groups{};

namespace detail {

template <class F>
inline constexpr bool is_arg_field = false;
template <class Record, class R, class T>
inline constexpr bool is_arg_field<ArgField<Record, R, T>> = true;

template <class T>
inline constexpr bool is_optional_member = false;
template <class T>
inline constexpr bool is_optional_member<std::optional<T>> = true;

// The variant of records a subcommand member holds, whether it must hold one or may hold none.
template <class T>
struct Alternatives {
  using type = T;
  static constexpr bool required = true;
};
template <class T>
struct Alternatives<std::optional<T>> {
  using type = T;
  static constexpr bool required = false;
};

template <class Record>
constexpr std::size_t arg_count() {
  std::size_t count = 0;
  description_of<Record>.fields([&](const auto& f) {
    count += is_arg_field<std::remove_cvref_t<decltype(f)>> ? 1 : 0;
    return true;
  });
  return count;
}

template <class Set, class = std::make_index_sequence<std::variant_size_v<Set>>>
struct SetTree;

// A record's command: its described command, an argument for each field in order, its groups, and the
// subcommands of its variant member, a subcommand required unless the member is optional.
template <class Record>
struct RecordTree {
  static constexpr std::array<Arg, arg_count<Record>()> args = [] {
    std::array<Arg, arg_count<Record>()> out{};
    std::size_t i = 0;
    description_of<Record>.fields([&](const auto& f) {
      if constexpr (is_arg_field<std::remove_cvref_t<decltype(f)>>) out[i++] = f.form.arg();
      return true;
    });
    return out;
  }();

  static constexpr std::array<std::string_view, args.size()> ids = [] {
    std::array<std::string_view, args.size()> out{};
    for (std::size_t i = 0; i < args.size(); ++i) out[i] = args[i].id;
    return out;
  }();

  static constexpr Command command = [] {
    Command out = description_of<Record>.command;
    if (!record_groups<Record>.empty()) out.groups = record_groups<Record>;
    out.args = args;
    description_of<Record>.fields([&](const auto& f) {
      using Field = std::remove_cvref_t<decltype(f)>;
      if constexpr (!is_arg_field<Field>) {
        using Member = std::remove_cvref_t<decltype(std::declval<Record&>().*(f.member))>;
        out.subcommands = SetTree<typename Alternatives<Member>::type>::commands;
        out.subcommand_required = out.subcommand_required || Alternatives<Member>::required;
      }
      return true;
    });
    return out;
  }();
};

// The commands of a variant of records, in the order of its alternatives.
template <class Set, std::size_t... I>
struct SetTree<Set, std::index_sequence<I...>> {
  static constexpr std::array<Command, sizeof...(I)> commands = {RecordTree<std::variant_alternative_t<I, Set>>::command...};
};

// Each member type from what its handle reads: moved, or owned where the handle reads a view.
template <class T, class R>
void assign(T& out, R&& value) {
  if constexpr (std::is_same_v<T, std::remove_cvref_t<R>>) {
    out = std::forward<R>(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.assign(value);
  } else if constexpr (std::is_same_v<T, Path>) {
    out.text.assign(value);
  } else if constexpr (is_optional_member<T>) {
    if (!value) {
      out.reset();
    } else {
      assign(out.emplace(), std::move(*value));
    }
  } else {
    out.clear();
    out.reserve(value.size());
    for (auto item : value) assign(out.emplace_back(), std::move(item));
  }
}

// Failures of reading come from the matches, not from what was typed, and are worded so.
inline ParseError missing_in_result(ErrorKind kind, std::string_view value = {}) {
  return ParseError(kind, {.origin = ErrorOrigin::result, .value = value});
}

// A record read, and the matches of the last command matched below it, where global arguments given
// anywhere on the command line are read.
template <class Record>
struct RecordRead {
  Result<Record> record;
  ArgMatches leaf;
};

template <class Record>
RecordRead<Record> read(ArgMatches matches);

template <class Set, std::size_t I>
RecordRead<Set> read_alternative(ArgMatches matches) {
  auto [record, leaf] = read<std::variant_alternative_t<I, Set>>(matches);
  if (!record) return {std::move(record).error(), leaf};
  return {Set(std::in_place_index<I>, std::move(record).value()), leaf};
}

// The alternative of `Set` that the matched subcommand is: by its place where the tree is the records'
// own, else by name.
template <class Set, std::size_t... I>
RecordRead<Set> read_set(SubcommandMatch& sub, std::index_sequence<I...>) {
  static constexpr std::string_view names[] = {description_of<std::variant_alternative_t<I, Set>>.command.name...};
  static constexpr RecordRead<Set> (*readers[])(ArgMatches) = {&read_alternative<Set, I>...};
  const auto& commands = SetTree<Set>::commands;
  std::size_t index = sub.index;
  if (index >= commands.size() || !sub.is(commands[index])) {
    index = 0;
    while (index < commands.size() && names[index] != sub.name) ++index;
  }
  if (index == commands.size()) {
    return {missing_in_result(ErrorKind::invalid_subcommand, sub.name), sub.matches};
  }
  return readers[index](sub.matches);
}

template <class Record>
RecordRead<Record> read(ArgMatches matches) {
  RecordRead<Record> out{Record{}, matches};
  Record& record = out.record.value();
  // The subcommand first, so that the global arguments are read where the last command matched sees them.
  description_of<Record>.fields([&](const auto& f) {
    using Field = std::remove_cvref_t<decltype(f)>;
    if constexpr (!is_arg_field<Field>) {
      using Member = std::remove_cvref_t<decltype(record.*(f.member))>;
      using Set = typename Alternatives<Member>::type;
      auto sub = matches.take_subcommand();
      if (!sub) {
        if constexpr (Alternatives<Member>::required) {
          out.record = missing_in_result(ErrorKind::missing_subcommand);
        }
        return false;
      }
      auto chosen = read_set<Set>(*sub, std::make_index_sequence<std::variant_size_v<Set>>{});
      out.leaf = chosen.leaf;
      if (!chosen.record) {
        out.record = std::move(chosen.record).error();  // `record` is gone with it
        return false;
      }
      record.*(f.member) = std::move(chosen.record).value();
    }
    return true;
  });
  if (!out.record) return out;
  std::string_view missing;  // the first member nothing fills, in matches of another tree
  description_of<Record>.fields([&](const auto& f) {
    using Field = std::remove_cvref_t<decltype(f)>;
    if constexpr (is_arg_field<Field>) {
      using R = typename Field::read_type;
      auto taken = (f.form.arg().global ? out.leaf : matches).take(f.form);
      if constexpr (!is_optional_member<R> && !is_vector<R>) {
        // Matches of another tree may hold nothing where the record's own tree always holds a value.
        if (!taken) {
          missing = f.form.arg().id;
          return false;
        }
        assign(record.*(f.member), std::move(*taken));
      } else {
        assign(record.*(f.member), std::move(taken));
      }
    }
    return true;
  });
  if (!missing.empty()) out.record = missing_in_result(ErrorKind::missing_required_argument, missing);
  return out;
}

}  // namespace detail

/// The command tree `Record` describes: its command, with an argument for each field in order and the
/// subcommands of its variant member, each made from its own record in the variant's order.
template <class Record>
inline constexpr const Command& tree_of = detail::RecordTree<Record>::command;

/// The commands of `Set`, a variant of records, in the order of its alternatives: the subcommands a
/// member of that variant gives its command.
template <class Set>
inline constexpr std::span<const Command> commands_of = detail::SetTree<Set>::commands;

/// The identifiers of `Record`'s arguments, in the order of its fields.
template <class Record>
inline constexpr std::span<const std::string_view> argument_ids = detail::RecordTree<Record>::ids;

/// `Record` read from `matches`, the matches of its command: each member from its handle's value, a
/// subcommand member from the subcommand matched, each taken out as `ArgMatches::take` takes it. Matches
/// of another tree are read by identifier and subcommand name; there a member that nothing fills fails
/// as a missing argument or subcommand, a subcommand the record does not know as an invalid one, and the
/// first failing member decides. Reading an identifier the tree lacks or types otherwise throws
/// AccessMismatch.
template <class Record>
[[nodiscard]] Result<Record> read_record(ArgMatches matches) {
  return std::move(detail::read<Record>(matches).record);
}

/// The subcommand matched under `parent`, read as the alternative of `Set`, a variant of records, that
/// it is; failing as `read_record` fails, and when no subcommand was matched.
template <class Set>
[[nodiscard]] Result<Set> read_subcommand(ArgMatches parent) {
  auto sub = parent.take_subcommand();
  if (!sub) return detail::missing_in_result(ErrorKind::missing_subcommand);
  return std::move(detail::read_set<Set>(*sub, std::make_index_sequence<std::variant_size_v<Set>>{}).record);
}

/// The command line read into `Root`, whose tree is checked where this is called; or the help, version
/// or error to show instead, with its status (`finish`, finish.h, shows it). Members that view texts
/// (`std::string_view`) view `line`'s, which must outlive them.
template <class Root>
[[nodiscard]] Result<Root> parse_record(const CommandLine& line) {
  auto parsed = parse(checked<tree_of<Root>>, line);
  if (!parsed) return std::move(parsed).error();
  return read_record<Root>(parsed->root());
}
template <class Root>
Result<Root> parse_record(const CommandLine&& line) = delete;
/// The same for words and an environment in hand, which must outlive any member that views them.
template <class Root>
[[nodiscard]] Result<Root> parse_record(std::span<const std::string_view> args, const Environment& environment = {}) {
  auto parsed = parse(checked<tree_of<Root>>, args, environment);
  if (!parsed) return std::move(parsed).error();
  return read_record<Root>(parsed->root());
}
template <class Root>
Result<Root> parse_record(std::span<const std::string_view> args, const Environment&& environment) = delete;
/// The command line read into `Root`, an option given neither on it nor by its variable taking its value from
/// `config` (config.h, config_file.h), which must outlive the record's views as `line` must.
template <class Root>
[[nodiscard]] Result<Root> parse_record(const CommandLine& line, const ConfigValues& config) {
  auto parsed = parse(checked<tree_of<Root>>, line, config);
  if (!parsed) return std::move(parsed).error();
  return read_record<Root>(parsed->root());
}
template <class Root>
Result<Root> parse_record(const CommandLine& line, const ConfigValues&& config) = delete;

}  // namespace cmdline
